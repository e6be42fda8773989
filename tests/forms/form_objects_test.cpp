// An Object control made again while the window runs and put in the old
// one's place.

#include "tests/forms/form_fixture.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>

namespace forms {
namespace {

using fixtures::FormTest;
using namespace Qt::StringLiterals;

// Runs the event loop until the replaced objects are gone.
void waitForRelease(Form& form)
{
    while (form.holdsReplacedObjects())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Counts the paint events `widget` receives.
class PaintCount final : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int painted = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted;
        return QObject::eventFilter(watched, event);
    }
};

// Turns the event loop until a zero timer started now has fired.
void turnOnce()
{
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    while (!fired)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Turns the event loop until `widget` has painted and a zero timer started
// after that paint has fired: by then a release due after the paint would
// have come.
void turnPastFirstPaint(const PaintCount& paints)
{
    while (paints.painted == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    turnOnce();
}

TEST_F(FormTest, NewObjectTakesTheOldOnesPlace)
{
    showAndActivate();
    QPointer<QWidget> old = widget(u"Grid");
    old->setFocus();
    const automation::Dispatch* oldObject = form().control(u"Grid").object().get();

    CreatedObject created = form().createObject(u"Grid");
    ASSERT_NE(created.widget, nullptr);
    EXPECT_FALSE(created.widget->isVisible()) << "a new object stays hidden until it replaces the old";
    EXPECT_EQ(created.widget->parentWidget(), form().clientArea());
    QWidget* next = created.widget;
    const automation::Dispatch* nextObject = created.object.get();
    form().replaceObject(u"Grid", std::move(created));

    ASSERT_FALSE(old.isNull()) << "the old widget waits for the new one's first paint";
    EXPECT_FALSE(old->isVisible());
    EXPECT_EQ(form().window()->findChildren<QWidget*>(u"Grid"_s), QList<QWidget*> { next })
        << "a search by name finds the new widget only";
    EXPECT_EQ(widget(u"Grid"), next);
    EXPECT_EQ(form().control(u"Grid").object().get(), nextObject);
    EXPECT_NE(nextObject, oldObject);
    EXPECT_EQ(next->objectName(), u"Grid"_s);
    EXPECT_EQ(next->geometry(), form().twips().toPixels(135, 600, 4335, 2235));
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), next);

    waitForRelease(form());
    EXPECT_TRUE(old.isNull()) << "the old widget is dropped";
    // Tab order: Text1 (0), the object (1), the selected option (2).
    EXPECT_EQ(widget(u"Text1")->nextInFocusChain(), next);
    EXPECT_EQ(next->nextInFocusChain(), widget(u"Option1", 0));
}

TEST_F(FormTest, ReplacedObjectGoesAfterTheNewOnesFirstPaint)
{
    showAndActivate();
    const std::int64_t before = automation::RefCounted::liveObjects();
    QPointer<QWidget> old = widget(u"Grid");
    CreatedObject created = form().createObject(u"Grid");
    QWidget* next = created.widget;
    const PaintCount paints(next);
    int paintedWhenDropped = -1;
    QObject::connect(old, &QObject::destroyed, [&] { paintedWhenDropped = paints.painted; });
    // Held back from painting, so that the event loop turns before its first frame.
    next->setUpdatesEnabled(false);
    form().replaceObject(u"Grid", std::move(created));
    turnOnce();
    EXPECT_FALSE(old.isNull()) << "the old widget went before the new one painted";
    EXPECT_EQ(automation::RefCounted::liveObjects(), before + 1) << "the old object is kept with its widget";

    next->setUpdatesEnabled(true);
    waitForRelease(form());
    EXPECT_TRUE(old.isNull());
    EXPECT_GE(paintedWhenDropped, 1) << "the old widget went before the new one painted";
    EXPECT_EQ(automation::RefCounted::liveObjects(), before) << "the old object is released";
}

// What keeps the old object while it lasts: a handler on the stack that
// turns the event loop, or a modal dialog that does.
struct BusyCase {
    const char* name;
    void (*holdBusy)(Form& form, const std::function<void()>& turn);
};

const BusyCase kBusyCases[] = {
    { "a_handler_turns_the_loop",
        [](Form& form, const std::function<void()>& turn) { form.dispatchEvent(turn); } },
    { "a_modal_dialog_is_open",
        [](Form& form, const std::function<void()>& turn) {
            QDialog dialog(form.window());
            dialog.setWindowModality(Qt::WindowModal);
            dialog.show();
            turn();
        } },
};

class ReplacedWhileBusy : public FormTest, public testing::WithParamInterface<BusyCase> { };

TEST_P(ReplacedWhileBusy, OldObjectStaysUntilNothingIsBusy)
{
    showAndActivate();
    QPointer<QWidget> old = widget(u"Grid");
    bool stayed = false;
    GetParam().holdBusy(form(), [&] {
        CreatedObject created = form().createObject(u"Grid");
        const PaintCount paints(created.widget);
        form().replaceObject(u"Grid", std::move(created));
        turnPastFirstPaint(paints);
        stayed = !old.isNull();
    });
    EXPECT_TRUE(stayed) << "the old widget went while something on the stack could still use it";
    waitForRelease(form());
    EXPECT_TRUE(old.isNull()) << "the old widget is dropped once nothing is busy";
}

INSTANTIATE_TEST_SUITE_P(Busy, ReplacedWhileBusy, testing::ValuesIn(kBusyCases),
    [](const testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

TEST_F(FormTest, ObjectNotPutInPlaceIsDroppedByItsOwner)
{
    const std::int64_t built = automation::RefCounted::liveObjects();
    {
        CreatedObject created = form().createObject(u"Grid");
        EXPECT_GT(automation::RefCounted::liveObjects(), built);
        delete created.widget;
    }
    EXPECT_EQ(automation::RefCounted::liveObjects(), built);
    EXPECT_NE(widget(u"Grid"), nullptr);
}

} // namespace
} // namespace forms
