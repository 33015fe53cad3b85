#pragma once

class QWidget;

namespace quimbel {

// Classic radio groups answer all four arrows: Down and Right go to the next button of
// the group, Up and Left to the one before, round from either end, taking the check
// along as they go. Qt's buttons move only towards a button that lies in the arrow's
// direction, so two buttons side by side ignored Up and Down and stopped at the ends.
// A group is the radio buttons of one parent, in the order of their creation.
void MoveThroughRadioGroupsWithArrows(QWidget& window);

}  // namespace quimbel
