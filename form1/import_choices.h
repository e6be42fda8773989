#pragma once

// The read options chosen for each file in this session, so that a file
// opened again is read as it was the last time.
//
//   ImportChoices choices;
//   choices.remember(u"/data/kunden.csv"_s, options);
//   choices.choicesFor(u"/data/./kunden.csv"_s); // options; all automatic for another file

#include "data/read_options.h"

#include <QFileInfo>
#include <QHash>
#include <QString>

namespace form1 {

class ImportChoices {
public:
    void remember(const QString& path, const data::ReadOptions& options) { m_choices[key(path)] = options; }
    [[nodiscard]] data::ReadOptions choicesFor(const QString& path) const
    {
        return m_choices.value(key(path));
    }

private:
    // The same file, however its path was written.
    static QString key(const QString& path)
    {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    }

    QHash<QString, data::ReadOptions> m_choices;
};

} // namespace form1
