#include "app/text_file.h"

#include "app/globals.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace rupa {

namespace {
constexpr const char* kCodePage = "windows-31j";
}

QString decodeCp932(const QByteArray& bytes, bool* hadInvalidBytes) {
    QStringDecoder decoder(kCodePage);
    QString text = decoder.decode(bytes);
    if (hadInvalidBytes)
        *hadInvalidBytes = decoder.hasError();
    return text;
}

QByteArray encodeCp932(const QString& text) {
    QStringEncoder encoder(kCodePage);
    return encoder.encode(text);
}

QByteArray joinLinesCrLf(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return encodeCp932(text);
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

TextReadResult readTextFile(const QString& path) {
    TextReadResult result;
    const QFileInfo info(path);
    if (info.isDir()) {
        result.error = FileError::IsDirectory;
        result.errorText = QStringLiteral("パスはフォルダです。");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = !info.exists()                                  ? FileError::NotFound
                       : file.error() == QFileDevice::PermissionsError ? FileError::AccessDenied
                                                                       : FileError::ReadFailed;
        result.errorText = file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = FileError::ReadFailed;
        result.errorText = file.errorString();
        return result;
    }
    result.text = decodeCp932(bytes, &result.invalidBytes);
    return result;
}

QStringList readTextLines(const QString& path, FileError* error) {
    const TextReadResult r = readTextFile(path);
    if (error)
        *error = r.error;
    return r.ok() ? splitLines(r.text) : QStringList{};
}

bool writeBytesAtomically(const QString& path, const QByteArray& bytes, QString* errorText) {
    if (gReadOnlyFiles) {
        if (errorText)
            *errorText = QStringLiteral("読み取り専用で動作しています。");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    return true;
}

bool writeTextFile(const QString& path, const QString& text, QString* errorText) {
    return writeBytesAtomically(path, encodeCp932(text), errorText);
}

bool writeTextLines(const QString& path, const QStringList& lines, QString* errorText) {
    return writeBytesAtomically(path, joinLinesCrLf(lines), errorText);
}

} // namespace rupa
