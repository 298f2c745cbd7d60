#pragma once
// What the export, import and server windows tell the user, as finished
// sentences: the windows only show them.
#include "exchange_ui/ics_transfer.h"

#include <QString>
#include <QStringList>

namespace rupa {

// The export's closing message, or why nothing was written.
struct ExportReport {
    QString text;
    bool error = false;
};
ExportReport exportReport(const IcsExportDone& done, const IcsExportRequest& request);

// What an import will file, shown before the user agrees.
struct ImportPreview {
    QString summary;        // the count and the target, or why nothing can be filed
    QStringList spelledOut; // one line per event filed day by day, and why
    QString commands;       // alarms that asked to run a command line (empty when none)
    QString question;       // the question asked before filing (empty when nothing can be filed)
    bool canFile = false;
    // Everything above as one text for the window's preview box.
    QString text() const;
};
ImportPreview importPreview(const IcsImportRead& read, const QString& typeName);

// The message after filing: what was filed, or why nothing was.
struct ImportReport {
    QString text;
    bool error = false;
};
ImportReport importReport(const IcsFiled& filed, const QString& typeName, const QString& path);

// The export's choice of every data type.
inline const QString kAllScheduleTypes = QStringLiteral("すべての予定（国民の休日データを除く）");

} // namespace rupa
