#pragma once
// Timed-action strings as the time action dialog makes them and the editor
// describes them: three digits of lead minutes, then the action.
#include <QString>
#include <QStringList>

namespace rupa {

struct TimeActionTexts {
    QString title = QStringLiteral("時間予定の設定");
    QStringList leadItems = {QStringLiteral("時間ちょうど"), QStringLiteral("5分前"),
                             QStringLiteral("10分前"), QStringLiteral("30分前"), QStringLiteral("1時間前")};
    QString ni = QStringLiteral("に");
    QString menuAction = QStringLiteral("アクション決定");
    QString menuNothing = QStringLiteral("特に何もしない");
    QString menuJikandesuyo = QStringLiteral("時間ですよという");
    QString menuSound = QStringLiteral("声で知らせる");
    QString menuWindow = QStringLiteral("ウィンドウを出して知らせる");
    QString menuFile = QStringLiteral("指定したファイルを実行");
    QString menuMail = QStringLiteral("メールを書く");
    QString menuCommand = QStringLiteral("コマンドを実行（上級者向け）");
    QString menuHelp = QStringLiteral("ヘルプ");
    QString helpText = QStringLiteral("ソフトのインストールされているフォルダにWavファイルを置くことで") +
                       QStringLiteral("\r\n") + QStringLiteral("そのファイルが選択できるようになります。");
    QString mailPrompt = QStringLiteral("メールアドレスをおきかせください。");
    QString mailTitle = QStringLiteral("時間になったらメールを書く");
    QString commandTitle = QStringLiteral("時間になったらコマンドを実行");
    QString commandPrompt = QStringLiteral("実行するコマンドを書いてください。") + QStringLiteral("\r\n") +
                            QStringLiteral("作業フォルダはこのソフトのインストールされているフォルダです。") +
                            QStringLiteral("\r\n\r\n") +
                            QStringLiteral("ヒント）Start https://www.debian.org/") +
                            QStringLiteral(" 等と書く事でブラウザを立ちあげることも可能です。");
    QString testRecordText = QStringLiteral("テストです。");
    QString midnightRefused =
        QStringLiteral("すいません、日が変わる時間以前に知らせるようには設定できません。");
};
const TimeActionTexts& timeActionTexts();

inline constexpr int kLeadChoices[] = {0, 5, 10, 30, 60};

struct TimedAction {
    int lead = 0;
    QString action;
};
// A stored string split; empty gives lead 0 and no action.
TimedAction splitTimedAction(const QString& text);
// The lead as exactly three digits, then the action.
QString joinTimedAction(int lead, const QString& action);
// The lead-time list's item for minutes (0 for any minutes not offered).
int leadItemOf(int minutes);

// The dialog's description (ShowActionText) and the editor's (DescribeTimeAction, with the lead time).
QString ShowActionText(const QString& action);
QString DescribeTimeAction(const QString& timedAction);
QString leadTimeText(int minutes);

// The sound menu's caption for a ".wav" file.
QString soundCaption(const QString& fileName);
// The action for a file chosen to run: bare path for a program, else "Start" with it quoted.
QString fileAction(const QString& path);
QString mailAction(const QString& address);

} // namespace rupa
