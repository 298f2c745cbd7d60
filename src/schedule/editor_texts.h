/*
 * Holds the texts as default member values, so a plain EditorTexts already carries every word and
 * editorTexts() hands it out read-only. The lists are read by position, and the multi-line
 * messages break their lines with \r\n.
 */
#pragma once
// Every fixed text the schedule editor and the icon picker show, in one
// place, so that windows and tests read the same words.
#include <QString>
#include <QStringList>

namespace rupa {

struct EditorTexts {
    QString titleSuffix = QStringLiteral("をお聞かせください。");
    QString countSuffix = QStringLiteral("件：");
    // Two forms of the same heading: rangeOnceEra is the era-year form of rangeOnce, with era and
    // year letters where rangeOnce has yyyy.
    QString rangeOnce = QStringLiteral(" yyyy年 m月 d日～の予定");
    QString rangeOnceEra = QStringLiteral("ggg e年 m月 d日～の予定");
    QString notAvailable = QStringLiteral("設定できません");

    QString ok = QStringLiteral("これでよし (Ctrt+Enter)");
    QString cancel = QStringLiteral("もういい (ESC)");
    QString store = QStringLiteral("予定登録");
    QString add = QStringLiteral("追加");
    QString remove = QStringLiteral("取り消し");
    QString detailOpen = QStringLiteral("<< 詳細");
    QString detailClosed = QStringLiteral("詳細 >>");
    QString changeIcon = QStringLiteral("変更");
    QString list = QStringLiteral("一覧");
    QString help = QStringLiteral("ヘルプ");
    QString changeDayColor = QStringLiteral("日付の色を変える");
    QString listBackground = QStringLiteral("一覧で背景に着色");
    QString furikaeLabel = QStringLiteral("赤い日と重なったら");
    // Three choices for a schedule that falls on a red day, read by position 0 to 2.
    QStringList furikae = {QStringLiteral("何もしない"), QStringLiteral("予定を振り替え"),
                           QStringLiteral("休日を振り替え")};
    QString timeSetting = QStringLiteral("時間の設定");

    QString menuSettings = QStringLiteral("設定");
    QString menuDefaultKikan = QStringLiteral("初期設定の期間を変更する");
    // Fifteen period names in the same order as listPeriodTexts in list_model_logic.cpp, whose
    // wording differs slightly.
    QStringList defaultKikanItems = {
        QStringLiteral("メモに出さない"), QStringLiteral("当日"),     QStringLiteral("前の日"),
        QStringLiteral("二日前"),         QStringLiteral("三日前"),   QStringLiteral("四日前"),
        QStringLiteral("五日前"),         QStringLiteral("六日前"),   QStringLiteral("一週間前"),
        QStringLiteral("二週間前"),       QStringLiteral("三週間前"), QStringLiteral("四週間前"),
        QStringLiteral("10日前"),         QStringLiteral("20日前"),   QStringLiteral("30日前")};
    QString menuColorNames = QStringLiteral("色の名前を変える");
    QString menuDefaultTimeAction = QStringLiteral("時間予定の初期設定を変更する");
    QString menuEdit = QStringLiteral("編集");
    QString menuAdd = QStringLiteral("新しい予定を作製 （追加）");
    QString menuDelete = QStringLiteral("予定を削除 （取り消し）");
    QString menuUp = QStringLiteral("選択中の予定を一つ上へ");
    QString menuDown = QStringLiteral("選択中の予定を一つ下へ");
    QString menuFromClip = QStringLiteral("予定をクリップボードから作製     Shift+Ctrl+V");

    // tooMany and dayOverflow both name a limit of 100 schedules, one per area and one per day.
    QString tooMany = QStringLiteral("一つのエリアには100個までしか入れられません");
    QString deletePictureEvent =
        QStringLiteral("この予定は当日になると画像を表示する特別なイベントと関連付けられています。\r\n"
                       "消去してしまうと復活できません｡\r\n"
                       "それでも消しますか?");
    QString nationalHolidays = QStringLiteral("国民の休日のデータは変更できません");
    // changedBefore and changedAfter are the two ends of one question, and changedAfter opens with
    // の, which needs a noun before it.
    QString changedBefore = QStringLiteral("あなたが書き換えている間に\r\n");
    QString changedAfter = QStringLiteral("の内容が書き換えられているようです。\r\nそれでも書き換えますか？");
    QString unsavedEdit = QStringLiteral("予定の書き換え（書き込みに失敗したもの）");
    QString dayOverflow = QStringLiteral("ある一日の予定の数が100を超えるので書き込めません ");
    // %1 takes the colour's present name, filled in the way QString::arg fills it.
    QString colorNamePrompt = QStringLiteral("色に関連付ける名称を入れてください。\r\n"
                                             "例）赤（クラブ）\r\n"
                                             "名前が変わるだけで、色は変わりません。\r\n"
                                             "今は「%1」となっています。");

    QString iconCancel = QStringLiteral("キャンセル");
    QString iconDefault = QStringLiteral("初期化");

    QString weekColorMenu = QStringLiteral("曜日の色の設定");
    QString nothing = QStringLiteral("何でもない");
};

// Read-only access to the texts; windows reach every caption and message through it.
const EditorTexts& editorTexts();

} // namespace rupa
