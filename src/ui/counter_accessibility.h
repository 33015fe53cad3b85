#pragma once

class QLabel;
class QString;

namespace quimbel {

// What a screen reader finds in the counters of the "Tiempos" box: each
// counter under its accessible name ("Posición", "Longitud") with the number it shows
// as its text; the blank spacer between them as unnamed whitespace.
void MakeCountersAccessible(QLabel* position, QLabel* spacer, QLabel* length);

// Tells screen readers that a counter now shows a new number in place of `before`.
void AnnounceCounter(QLabel* counter, const QString& before);

}  // namespace quimbel
