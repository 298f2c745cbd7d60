/*
 * Keeps one process-wide list of pending unsaved changes as key and description pairs, in the
 * order the keys were first set. set replaces a key's description in place, clear drops the key,
 * and quitQuestion builds the quit prompt from whatever remains.
 */
#include "app/unsaved_changes.h"

#include <utility>
#include <vector>

namespace rupa::unsaved {

namespace {
std::vector<std::pair<QString, QString>>& entries() {
    // A function-local static, so the list is built on first use whatever the static
    // initialisation order is.
    static std::vector<std::pair<QString, QString>> list;
    return list;
}
} // namespace

void set(const QString& what, const QString& description) {
    for (auto& e : entries()) {
        if (e.first == what) {
            e.second = description;
            return;
        }
    }
    entries().emplace_back(what, description);
}

void clear(const QString& what) {
    std::erase_if(entries(), [&](const auto& e) { return e.first == what; });
}

bool any() {
    return !entries().empty();
}

QStringList descriptions() {
    QStringList out;
    for (const auto& e : entries())
        out << e.second;
    return out;
}

QString quitQuestion() {
    if (!any())
        return {};
    QString text = QStringLiteral("次の変更はまだ保存できていません。\r\n\r\n");
    for (const QString& d : descriptions())
        text += QStringLiteral("・") + d + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n保存しないまま終了すると失われます。それでも終了しますか？");
    return text;
}

} // namespace rupa::unsaved
