// A session rendered in simulated time: the real sequence player on the virtual
// clock, worked as the timeline says, heard through the mixing clip player that
// quimbel-render uses. Each action comes between the two keys the program started it
// between. A key button's own tone sounds as soon as the sound service can place it,
// which no timeline can say: the caller says where it was heard.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session_timeline.h"

namespace quimbel {

// Where the tone of a click on key `key` starts, in track samples, given that it came
// after the key started at sample `after`; nothing when it was not heard.
using ClickPlacer = std::function<std::optional<std::int64_t>(char key, std::int64_t after)>;

struct SessionRendering {
  std::vector<std::int16_t> track;  // 8000 Hz, sample 0 at " OK "
  std::string error;                // why the player could not follow the timeline
};

SessionRendering RenderSession(const SessionTimeline& timeline, const ClickPlacer& place_click);

}  // namespace quimbel
