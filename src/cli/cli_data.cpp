/*
 * Holds the helpers every command shares. They load the user's data sets, or only the program
 * folder's holiday file, and pass each load notice to standard error as one line. They also check
 * a day argument for its form, its existence and the range the calendar texts cover. Other helpers
 * shorten and clean an argument before it is echoed, and flatten record text for tab-separated
 * output. printNotices ends the program after flushing when a load result asks for it, so callers
 * simply carry on if it returns.
 */
#include "cli/cli_data.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/program_end.h"
#include "calendar/rokuyo_table.h"
#include "data/data_set.h"
#include "data/data_set_loading.h"
#include "data/holidays.h"
#include "data/list_folder.h"

#include <QRegularExpression>

namespace rupa::cli {

bool loadDataSets(Context& c) {
    // An empty user name fails before any folder is looked at.
    if (c.userName.isEmpty()) {
        *c.err << "no user yet: start Rupa once, or pass --user NAME\n";
        return false;
    }
    if (!folderExists(gProgramFolder + c.userName)) {
        *c.err << "no user folder to read: " << gProgramFolder << shownArgument(c.userName) << '\n';
        return false;
    }
    const ListFolderResult list = ResolveListFolder();
    // When the list folder cannot be resolved, this function returns false without printing a line
    // of its own.
    if (!list.ok)
        return false;
    RecordCollection none;
    printNotices(c, loadDataSets(list.folder, none));
    return true;
}

void loadProgramDefaults(Context& c) {
    gSchedules.SETUP({kHolidayDataName}, {QStringLiteral("NatKyu.his")}, {gProgramFolder}, kTypeSchedules);
    printNotices(c, gSchedules.Load());
}

QString messageLine(const QString& text) {
    // CR LF is replaced first so that it becomes one blank, not two.
    return QString(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void printNotices(Context& c, const LoadResult& result) {
    for (const LoadNotice& notice : result.notices)
        *c.err << messageLine(notice.text) << '\n';
    // Flushed before a possible EndProgram so that the notices are not lost.
    c.err->flush();
    if (result.endsProgram)
        EndProgram();
}

std::optional<QDate> parseDay(Context& c, const QString& command, const QString& text) {
    // The anchored form rejects text like "2027-2-3" before fromString can parse it; that text
    // then falls into the "no such date" branch.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    const QDate date =
        form.match(text).hasMatch() ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!date.isValid()) {
        *c.err << shownArgument(text) << ": no such date\n";
        return std::nullopt;
    }
    if (date < kRokuyoComputedFirst || date > kRokuyoComputedLast) {
        *c.err << command << ": " << text << ": days from " << kRokuyoComputedFirst.toString(Qt::ISODate)
               << " to " << kRokuyoComputedLast.toString(Qt::ISODate) << " only\n";
        return std::nullopt;
    }
    return date;
}

QString shownArgument(const QString& argument) {
    QString shown = argument;
    if (shown.size() > kShownArgumentLength) {
        // For a 50-character argument, 39 characters plus "…" are kept, 40 in all; if the 39th is
        // a high surrogate, only 38 are kept.
        qsizetype keep = kShownArgumentLength - 1;
        if (shown[keep - 1].isHighSurrogate())
            --keep; // never half a character
        shown = shown.left(keep) + QChar(0x2026);
    }
    for (QChar& ch : shown) {
        // Control characters are replaced after the cut, so the added "…" is never affected.
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F || ch.category() == QChar::Other_Control)
            ch = QLatin1Char('?');
    }
    return shown;
}

int badArgument(Context& c, const QString& command, const QString& what) {
    *c.err << command << ": " << what << '\n';
    return 2;
}

QString oneLine(const QString& text) {
    QString t = text;
    // Only CR LF becomes a literal "\n"; a lone LF is left as it is.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}

} // namespace rupa::cli
