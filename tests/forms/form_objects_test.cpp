// An Object control made again while the window runs and put in the old
// one's place.

#include "tests/forms/form_fixture.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QPointer>

namespace forms {
namespace {

using fixtures::FormTest;
using namespace Qt::StringLiterals;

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

    EXPECT_TRUE(old.isNull()) << "the old widget is dropped";
    EXPECT_EQ(widget(u"Grid"), next);
    EXPECT_EQ(form().control(u"Grid").object().get(), nextObject);
    EXPECT_NE(nextObject, oldObject);
    EXPECT_EQ(next->objectName(), u"Grid"_s);
    EXPECT_EQ(next->geometry(), form().twips().toPixels(135, 600, 4335, 2235));
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), next);
    // Tab order: Text1 (0), the object (1), the selected option (2).
    EXPECT_EQ(widget(u"Text1")->nextInFocusChain(), next);
    EXPECT_EQ(next->nextInFocusChain(), widget(u"Option1", 0));
}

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
