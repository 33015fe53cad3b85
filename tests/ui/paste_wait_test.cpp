// While another program's text is on its way, everything the user gives the window
// waits for it, in the order given: keys, clicks on the box and on the key buttons,
// input-method text. Escape gives up the wait; an owner that sends nothing leaves
// the text as it was.
#include <QInputMethodEvent>
#include <deque>

#include "form_fixture.h"
#include "support/key_string_edit_test_access.h"
#include "ui/look/window_fonts.h"
#include "window_tests.h"

using quimbel::FormFixture;
using quimbel::KeyStringEdit;
using quimbel::KeyStringEditTestAccess;
using quimbel::XSelectionFetch;

namespace {

// Another program that owns the clipboard and answers only when told.
struct Owner {
  // Stands for one wait in progress. The box owns it, and destroying it outside an answer counts
  // as giving up.
  struct Fetch final : quimbel::SelectionFetch {
    explicit Fetch(Owner& owner) : owner(owner) {}
    ~Fetch() override {
      if (!owner.answering) ++owner.given_up;
    }
    Owner& owner;
  };
  // Callbacks of the requests not yet answered, oldest first.
  std::deque<XSelectionFetch::Done> asked;
  int given_up = 0;
  // True while a callback runs, so that a Fetch destroyed in the course of its own answer is not
  // counted as given up.
  bool answering = false;

  // Answers the oldest request; nullopt stands for an owner that sends nothing. The callback is
  // taken off the queue before it runs, because it may release a waiting Ctrl+V that adds a new
  // request to `asked`.
  void Answer(std::optional<QString> text) {
    QVERIFY(!asked.empty());
    XSelectionFetch::Done done = std::move(asked.front());
    asked.pop_front();
    answering = true;
    done(std::move(text));
    answering = false;
  }
};

using Step = std::function<void(FormFixture&, Owner&)>;

Step Keys(const QKeySequence& keys) {
  return [keys](FormFixture& f, Owner&) { QTest::keySequence(f.Get("Edit1"), keys); };
}
// Keeps only the pointer, and the step runs later than the row is built, so pass a string literal.
Step Typed(const char* text) {
  return [text](FormFixture& f, Owner&) { QTest::keyClicks(f.Get("Edit1"), text); };
}
Step Clicked(const char* name) {
  return [name](FormFixture& f, Owner&) { f.Click(name); };
}
// Clicks at the left edge of the first character, which puts the caret at 0.
Step ClickedAtBoxStart() {
  return [](FormFixture& f, Owner&) {
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->characterRect(0).topLeft() + QPoint(0, 2));
  };
}
Step Committed(const char* text) {
  return [text](FormFixture& f, Owner&) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8(text));
    QApplication::sendEvent(f.Get("Edit1"), &event);
  };
}
Step Answered(std::optional<QString> text) {
  return [text](FormFixture&, Owner& owner) { owner.Answer(text); };
}

}  // namespace

// Makes Step known to Qt's meta-type system for the `steps` column; the macro has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Step)

class PasteWaitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { quimbel::LoadWindowFonts(); }

  void InputWaitsForThePaste_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("given_up");
    const QKeySequence paste(QKeySequence::Paste);
    const auto row = [](const char* name, const char* text, QList<Step> steps, const char* left,
                        int given_up = 0) {
      QTest::newRow(name) << QString::fromUtf8(text) << steps << QString::fromUtf8(left)
                          << given_up;
    };
    row("typing after Ctrl+V", "12", {Keys(paste), Typed("3"), Answered("AB")}, "12AB3");
    row("a key button after Ctrl+V", "1111", {Keys(paste), Clicked("Button5"), Answered("AB")},
        "1111AB5");
    // Order decides this row: clearing first and pasting afterwards would leave "AB" instead of
    // nothing.
    row("\"Borra\" after Ctrl+V", "12", {Keys(paste), Clicked("Button18"), Answered("AB")}, "");
    row("input-method text after Ctrl+V", "12", {Keys(paste), Committed("é"), Answered("AB")},
        "12ABé");
    // The click must wait too: "AB" goes in at the old caret, giving "12AB", then the caret moves
    // to 0 and the 9 lands there.
    row("a click in the box and a key after Ctrl+V", "12",
        {Keys(paste), ClickedAtBoxStart(), Typed("9"), Answered("AB")}, "912AB");
    // The first answer gives "1A", lets the 2 through and makes the second request; the 3 then
    // waits for "B". The second request must exist as soon as the first answer returns, since the
    // next step answers it at once.
    row("a second Ctrl+V waits for the first", "1",
        {Keys(paste), Typed("2"), Keys(paste), Typed("3"), Answered("A"), Answered("B")}, "1A2B3");
    row("an owner that sends nothing", "12", {Keys(paste), Typed("3"), Answered(std::nullopt)},
        "123");
    // Nothing is answered here. Escape drops the fetch, the 3 typed during the wait is kept, and
    // the 4 follows it.
    row("Escape gives up the wait", "12",
        {Keys(paste), Typed("3"), Keys(QKeySequence(Qt::Key_Escape)), Typed("4")}, "1234", 1);
  }
  void InputWaitsForThePaste() {
    QFETCH(QString, text);
    QFETCH(QList<Step>, steps);
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<KeyStringEdit>("Edit1");
    Owner owner;
    // Replaces the real clipboard request: the callback is stored for Answer, and the box receives
    // a Fetch whose end can be observed.
    KeyStringEditTestAccess::FetchSelectionWith(*edit, [&owner](int, XSelectionFetch::Done done) {
      owner.asked.push_back(std::move(done));
      return std::make_unique<Owner::Fetch>(owner);
    });
    edit->setFocus();
    // The rows count on the caret being at the end of this text.
    edit->setText(text);
    for (const Step& step : steps) step(f, owner);
    QTEST(edit->text(), "left");
    // Every owner asked was answered, or given up.
    QTEST(owner.given_up, "given_up");
    // A callback leaves `asked` only through Answer, so those left over must be the abandoned
    // waits: one in the Escape row, none in the others.
    QCOMPARE(static_cast<int>(owner.asked.size()), owner.given_up);
  }
};

QUIMBEL_WINDOW_TEST(PasteWaitTest, Widgets)
#include "paste_wait_test.moc"
