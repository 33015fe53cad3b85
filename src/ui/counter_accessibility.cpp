#include "ui/counter_accessibility.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

namespace quimbel {

namespace {

// Marks the labels this file describes; the factory answers for nothing else.
constexpr char kKind[] = "quimbelAccessibleKind";
constexpr char kCounter[] = "counter";
constexpr char kSpacer[] = "spacer";

// A label's number as read-only text.
class CounterInterface final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit CounterInterface(QLabel* label)
      : QAccessibleWidget(label, QAccessible::StaticText), label_(label) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  using QAccessibleWidget::text;
  QString text(int start, int end) const override { return label_->text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(label_->text().size()); }
  QRect characterRect(int offset) const override {
    const QString caption = label_->text();
    if (offset < 0 || offset >= caption.size()) return {};
    const QFontMetrics metrics(label_->font());
    const QRect drawn = DrawnText();
    return {label_->mapToGlobal(
                QPoint(drawn.x() + metrics.horizontalAdvance(caption.left(offset)), drawn.y())),
            QSize(metrics.horizontalAdvance(caption.at(offset)), drawn.height())};
  }
  int offsetAtPoint(const QPoint& point) const override {
    for (int offset = 0; offset < characterCount(); ++offset) {
      if (characterRect(offset).contains(point)) return offset;
    }
    return -1;
  }
  // One run without attributes over the whole text.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void scrollToSubstring(int, int) override {}

 private:
  QRect DrawnText() const {
    return QStyle::alignedRect(label_->layoutDirection(), label_->alignment(),
                               QFontMetrics(label_->font()).size(0, label_->text()),
                               label_->contentsRect());
  }

  QLabel* label_;
};

// Blank space between other objects: no name of six spaces to read out.
class SpacerInterface final : public QAccessibleWidget {
 public:
  explicit SpacerInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::Whitespace) {}
  // Not even the group box's caption, which Qt would lend it.
  QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface* Factory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("QLabel")) return nullptr;
  const QByteArray kind = object->property(kKind).toByteArray();
  if (kind == kCounter) return new CounterInterface(static_cast<QLabel*>(object));
  if (kind == kSpacer) return new SpacerInterface(static_cast<QLabel*>(object));
  return nullptr;
}

}  // namespace

void MakeCountersAccessible(QLabel* position, QLabel* spacer, QLabel* length) {
  QAccessible::installFactory(Factory);  // installed once however often asked
  position->setProperty(kKind, QByteArray(kCounter));
  length->setProperty(kKind, QByteArray(kCounter));
  spacer->setProperty(kKind, QByteArray(kSpacer));
  for (QLabel* label : {position, spacer, length}) {
    // A screen reader listening while the window was built holds Qt's plain label
    // interface already: drop it, so that the next question reaches the factory.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(label);
    if (!dynamic_cast<CounterInterface*>(known) && !dynamic_cast<SpacerInterface*>(known)) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
  }
}

void AnnounceCounter(QLabel* counter, const QString& before) {
  QAccessibleTextUpdateEvent event(counter, 0, before, counter->text());
  QAccessible::updateAccessibility(&event);
}

}  // namespace quimbel
