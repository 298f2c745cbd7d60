/*
 * Builds the finished messages of the export, import and server windows from the results of those
 * operations. Each builder turns a status into one text and marks every status as an error except
 * the successful ones. importPreview also decides whether filing may go ahead: it sets question
 * and canFile only when there is something to file.
 */
#include "exchange_ui/exchange_texts.h"

#include <QDir>

namespace rupa {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString day(const QDate& d) {
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A summary as one short line: an event's first line, at most 40 characters.
QString oneLine(const QString& text) {
    // Only the first line counts: a CR left over from CRLF is removed and the line is trimmed.
    QString line = text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r')).trimmed();
    // A blank first line gets a placeholder title.
    if (line.isEmpty())
        return QStringLiteral("（題名なし）");
    // A 50-character line gives its first 39 characters and an ellipsis, 40 in all; 40 or fewer
    // stay whole.
    return line.size() > 40 ? line.left(39) + QStringLiteral("…") : line;
}

} // namespace

ExportReport exportReport(const IcsExportDone& done, const IcsExportRequest& request) {
    ExportReport r;
    // Written returns at once without error; every other status breaks out and is marked as an
    // error below.
    switch (done.status) {
    case IcsExportDone::Status::Written:
        r.text = QString::number(done.events) + QStringLiteral("件の予定を") + kCrLf +
                 shownPath(request.path) + kCrLf + QStringLiteral("に書き出しました。");
        // The note on day-by-day events takes its range from the request's horizon.
        if (done.spelledOut > 0)
            r.text += kCrLf + kCrLf + QStringLiteral("そのうち") + QString::number(done.spelledOut) +
                      QStringLiteral("件は繰り返しの決まりで表せないため、") + day(request.horizon.from) +
                      QStringLiteral("から") + day(request.horizon.to) +
                      QStringLiteral("までの日付を一つずつ書き出しました。");
        return r;
    case IcsExportDone::Status::NoSuchType:
        r.text =
            QStringLiteral("「") + request.typeName + QStringLiteral("」というデータの種類はありません。");
        break;
    case IcsExportDone::Status::BadRange:
        r.text = QStringLiteral("期間の始めが終わりより後になっています。");
        break;
    case IcsExportDone::Status::WriteFailed:
        r.text =
            shownPath(request.path) + kCrLf + QStringLiteral("に書き出せませんでした。") + kCrLf + done.cause;
        break;
    }
    r.error = true;
    return r;
}

QString ImportPreview::text() const {
    // Empty parts are left out, and the parts kept are separated by a blank line.
    QStringList parts{summary};
    if (!spelledOut.isEmpty())
        parts << spelledOut.join(kCrLf);
    if (!commands.isEmpty())
        parts << commands;
    return parts.join(kCrLf + kCrLf);
}

ImportPreview importPreview(const IcsImportRead& read, const QString& typeName) {
    ImportPreview p;
    // Checked in order: a file that cannot be read, a file that cannot be imported, then one with
    // no events. Each ends with only summary set, so canFile stays false.
    if (!read.readError.isEmpty()) {
        p.summary = shownPath(read.path) + kCrLf + QStringLiteral("を読み込めませんでした。") + kCrLf +
                    read.readError;
        return p;
    }
    if (!read.fileError.isEmpty()) {
        p.summary = shownPath(read.path) + kCrLf +
                    QStringLiteral("は取り込めないファイルです。何も書き込みません。") + kCrLf +
                    read.fileError;
        return p;
    }
    const auto count = read.plan.records.size();
    if (count == 0) {
        p.summary = QStringLiteral("このファイルには取り込む予定がありません。");
        return p;
    }
    p.summary = QString::number(count) + QStringLiteral("件の予定を「") + typeName +
                QStringLiteral("」に取り込みます。");
    // One line per event filed day by day, giving the reason, the import horizon and the number of
    // days.
    for (const auto& s : read.plan.spelledOut)
        p.spelledOut << QStringLiteral("「") + oneLine(s.summary) + QStringLiteral("」は") + s.reason +
                            QStringLiteral("を決まりとして残せないため、") + day(read.horizon.from) +
                            QStringLiteral("から") + day(read.horizon.to) + QStringLiteral("までの") +
                            QString::number(s.days) + QStringLiteral("日を一日ずつ取り込みます。");
    if (read.plan.commandsDropped > 0)
        p.commands = QString::number(read.plan.commandsDropped) +
                     QStringLiteral("件のアラームはコマンドを実行するものでした。コマンドは取り込まず、"
                                    "その時刻にはアラームの窓で知らせます。");
    p.question = QString::number(count) + QStringLiteral("件の予定を「") + typeName +
                 QStringLiteral("」に取り込みますか？");
    // Reached only with at least one record and no error; only then may the window file.
    p.canFile = true;
    return p;
}

ImportReport importReport(const IcsFiled& filed, const QString& typeName, const QString& path) {
    ImportReport r;
    const QString type = QStringLiteral("「") + typeName + QStringLiteral("」");
    // Filed and Nothing return plainly. The failures break out and get a closing line saying that
    // nothing was written from the file.
    switch (filed.status) {
    case IcsFiled::Status::Filed:
        r.text = QString::number(filed.records) + QStringLiteral("件の予定を") + type +
                 QStringLiteral("に取り込みました。");
        return r;
    case IcsFiled::Status::Nothing:
        r.text = QStringLiteral("取り込む予定がありませんでした。") + type +
                 QStringLiteral("のデータファイルはそのままです。");
        return r;
    case IcsFiled::Status::NoSuchType:
        r.text = type + QStringLiteral("というデータの種類はありません。");
        break;
    case IcsFiled::Status::Saving:
        r.text = QStringLiteral("ただいま保存中です。しばらくたってからやり直してください。");
        break;
    case IcsFiled::Status::NotLoaded:
        r.text = type + QStringLiteral("のデータファイルが正しく読み込めていないため、取り込めません。");
        break;
    case IcsFiled::Status::NoBackup:
        r.text = type + QStringLiteral("のバックアップが作れなかったため、取り込みませんでした。");
        break;
    case IcsFiled::Status::SaveFailed:
        // The save's own message is shown as it is.
        r.text = filed.message;
        break;
    }
    r.text += kCrLf + kCrLf + shownPath(path) + kCrLf + QStringLiteral("からは何も書き込んでいません。");
    r.error = true;
    return r;
}

} // namespace rupa
