/*
 * Builds the user-facing Japanese texts for data-file failures by joining fixed sentences with the
 * caller's path, file name, cause, line number or backup generation, using CR LF between lines.
 * The three error numbers are kept here so that errorNumber and the messages that quote them give
 * the same value. The functions keep no state and can be called in any order. lockFailure hands
 * every result except Busy and PathNotFound to writeFailed.
 */
#include "data/data_file_messages.h"

#include "app/vb.h"

namespace rupa::messages {

namespace {
// Each line break is CR LF, so two kCrLf in a row leave a blank line around an inserted path.
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccess = 75;
constexpr int kPathNotFound = 76;
} // namespace

// NotFound gives 76 and AccessDenied gives 70. Every other FileError value falls to 75, the number
// writeFailed quotes.
int errorNumber(FileError error) {
    switch (error) {
    case FileError::NotFound:
        return kPathNotFound;
    case FileError::AccessDenied:
        return kPermissionDenied;
    default:
        return kPathFileAccess;
    }
}

QString brokenFile(const QString& symbolAndPath) {
    // brokenFile opens the same way as damagedReadOnly: the same first sentence, then
    // symbolAndPath set off by blank lines. Only the closing sentence differs.
    return QStringLiteral("何らかの理由でデータが壊れています。") + kCrLf + kCrLf + symbolAndPath + kCrLf +
           kCrLf + QStringLiteral("バックアップで書き直しますか？");
}

QString restoreFailed(const QString& symbolAndPath) {
    return QStringLiteral("バックアップ書き戻しに失敗しました。") + kCrLf +
           QStringLiteral("ルルモを終了する > はい") + kCrLf +
           QStringLiteral("データファイルを作り直す (このファイル") + kCrLf + kCrLf + symbolAndPath + kCrLf +
           kCrLf + QStringLiteral("のデータはとりあえず全部消えます。)> いいえ");
}

QString cannotRead(const QString& path) {
    return path +
           QStringLiteral(
               "の読み込みができません。ファイルの場所を利用可能な位置に指定しているか確認してください｡ ") +
           kCrLf + kCrLf + QStringLiteral("また、あまり短時間に立て続けに予定を移動することはできません。");
}

QString newerVersion() {
    return QStringLiteral("データのバージョンが高いので、このルルモでは読み込めません。") + kCrLf +
           QStringLiteral("新しいルルモを入手してください。");
}

// Only Busy and PathNotFound get texts of their own, quoting 70 and 76. The Busy text uses path
// alone. filename and description reach the user only through the PathNotFound text or
// writeFailed.
QString lockFailure(platform::FileLock::Result result, const QString& path, const QString& filename,
                    const QString& description) {
    using R = platform::FileLock::Result;
    switch (result) {
    case R::Busy:
        return QStringLiteral("エラー") + QString::number(kPermissionDenied) + kCrLf +
               QStringLiteral("ただいま誰かが") + path + QStringLiteral("を変更中です。") + kCrLf +
               QStringLiteral("しばらく立ってからやり直してしてください。");
    case R::PathNotFound:
        return QStringLiteral("エラー") + QString::number(kPathNotFound) + kCrLf + filename +
               QStringLiteral("へのパス") + path + QStringLiteral("がアクセスできません。") + kCrLf +
               QStringLiteral("データファイルの場所が存在しないフォルダに指定されているか、Unix上でロングファ"
                              "イルネーム（あるいは日本語）") +
               QStringLiteral(
                   "のフォルダの下など、「ルルモ２」から利用しにくい場所に設定されていると考えられます。") +
               kCrLf +
               QStringLiteral("「設定について」「データファイルの場所を変える」でデータファイルの場所を変更し"
                              "てください。") +
               kCrLf + kCrLf +
               QStringLiteral("以上の事に思い当たらない、あるいはどうしてもUnix等で特定の「使えない」フォルダ"
                              "を指定したいといった方は") +
               QStringLiteral("メールを下されば個別に対処いたします。");
    case R::AccessDenied:
    case R::ReadOnlyFileSystem:
        // Not somebody else's save: the folder or the file system refuses
        // us, which waiting would not change.
        return writeFailed(filename, description);
    // Failed and Locked leave the switch and reach the writeFailed call below it. So does any
    // value the switch does not list.
    case R::Failed:
    case R::Locked:
        break;
    }
    return writeFailed(filename, description);
}

QString writeFailed(const QString& filename, const QString& description) {
    // The description comes on its own line ahead of filename and the sentence about writable
    // media.
    return QStringLiteral("エラー") + QString::number(kPathFileAccess) + kCrLf + description + kCrLf +
           filename +
           QStringLiteral("の書き込みができません。データファイルの場所を書き込み可能メディアに指定しているか"
                          "確認してください。");
}

QString damagedReadOnly(const QString& symbolAndPath, const QString& cause) {
    return QStringLiteral("何らかの理由でデータが壊れています。") + kCrLf + kCrLf + symbolAndPath + kCrLf +
           kCrLf + QStringLiteral("このファイルを書き直すことができないため（") + cause +
           QStringLiteral("）、読める部分だけを読み取り専用で使います。");
}

QString badCharacters(const QString& path, int line, const QString& keptAt) {
    QString text = path + QStringLiteral("の") + QString::number(line) +
                   QStringLiteral("行目に読めない文字がありました。") + kCrLf +
                   QStringLiteral("読めない文字を「〓」にして読み込みました。");
    // The sentence naming keptAt is added only when keptAt is non-empty.
    if (!keptAt.isEmpty())
        text += kCrLf + QStringLiteral("元のファイルは") + keptAt + QStringLiteral("に残してあります。");
    return text;
}

QString restoredFrom(int generation, const QString& keptAt) {
    // The generation is formatted with Str rather than with QString::number, which the other
    // messages use.
    QString text = QStringLiteral("バックアップ") + Str(generation) + QStringLiteral("番をコピーしました。");
    if (!keptAt.isEmpty())
        text +=
            kCrLf + QStringLiteral("壊れていたファイルは") + keptAt + QStringLiteral("に残してあります。");
    return text;
}

QString readOnlySave(const QString& symbolName, const QString& cause) {
    return symbolName + QStringLiteral("は読み取り専用で使用中のため書き込みできません。（") + cause +
           QStringLiteral("）");
}

} // namespace rupa::messages
