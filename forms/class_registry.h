#pragma once

// Makes the controls that a window's design data names by class, so that the
// forms runtime does not depend on any of them.
//
//   ClassRegistry registry;
//   registry.registerClass(u"ReportGrid.ReportControl"_s, [](QWidget* parent) {
//       auto grid = makeGrid();
//       return CreatedObject{new GridView(grid, parent), grid};
//   });

#include "automation/dispatch.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <map>

class QWidget;

namespace forms {

/// A control made by a class factory: its widget, owned by the parent it was
/// given, and its late-bound object, a reference owned by the control.
struct CreatedObject {
    QWidget* widget = nullptr;
    automation::RefPtr<automation::Dispatch> object;
};

using ClassFactory = std::function<CreatedObject(QWidget* parent)>;

class ClassRegistry {
public:
    /// Registers `factory` under `className`, replacing any earlier one.
    void registerClass(const QString& className, ClassFactory factory);

    /// Makes a control of `className` under `parent`. Raises 429 "Can't create
    /// object", naming `className`, when no factory is registered under it.
    [[nodiscard]] CreatedObject create(QStringView className, QWidget* parent) const;

private:
    std::map<QString, ClassFactory, std::less<>> m_factories;
};

} // namespace forms
