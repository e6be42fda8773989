#pragma once

// The widget of a window's control, found by its name and, in a control
// array, its index, the way the runtime names them.
//
//   auto* option = findControl<QRadioButton>(*form.window(), u"Option1", 1);

#include <QStringView>
#include <QVariant>
#include <QWidget>

namespace testsupport {

/// The child of `top` of type T named `name` with dynamic property Index
/// `index` (any index when negative), or null.
template <typename T = QWidget> T* findControl(const QWidget& top, QStringView name, int index = -1)
{
    for (T* widget : top.findChildren<T*>(name.toString())) {
        if (index < 0 || widget->property("Index").toInt() == index)
            return widget;
    }
    return nullptr;
}

} // namespace testsupport
