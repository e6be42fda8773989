#include "forms/shown_text.h"

#include <algorithm>

namespace forms {

namespace {

bool isControl(QChar c)
{
    const char16_t unit = c.unicode();
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

void appendEscaped(QString& out, char16_t unit)
{
    switch (unit) {
    case u'\t': out += u"\\t"; return;
    case u'\n': out += u"\\n"; return;
    case u'\r': out += u"\\r"; return;
    default: out += QStringLiteral("\\x%1").arg(unsigned(unit), 2, 16, QLatin1Char('0'));
    }
}

} // namespace

QString escapeControls(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (isControl(c))
            appendEscaped(out, c.unicode());
        else
            out += c;
    }
    return out;
}

} // namespace forms
