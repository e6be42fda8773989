#pragma once

// The handlers a form has bound to its controls' events, by control name.
//
//   HandlerTable<ClickHandler> clicks;
//   clicks.bind(u"Option1", [](int index) { ... });
//   if (ClickHandler click = clicks.find(u"option1")) click(0);   // names ignore case

#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace forms {

template <typename Handler> class HandlerTable {
public:
    /// Binds `handler` to the controls named `name`, replacing an earlier one.
    void bind(QStringView name, Handler handler)
    {
        for (auto& [bound, existing] : m_handlers) {
            if (bound.compare(name, Qt::CaseInsensitive) == 0) {
                existing = std::move(handler);
                return;
            }
        }
        m_handlers.emplace_back(name.toString(), std::move(handler));
    }

    /// A copy of the handler bound to `name`, or an empty one. A copy, so
    /// that a handler which rebinds its own event does not destroy itself
    /// while it runs.
    [[nodiscard]] Handler find(QStringView name) const
    {
        for (const auto& [bound, handler] : m_handlers)
            if (bound.compare(name, Qt::CaseInsensitive) == 0)
                return handler;
        return {};
    }

private:
    std::vector<std::pair<QString, Handler>> m_handlers;
};

} // namespace forms
