/*
 * Cuts tray tips to the byte limit of the Japanese code page. The recording icon only remembers
 * the picture and tip it was last given. One process-wide factory decides what makeTrayIcon
 * builds, and a recording icon is returned while no factory is set.
 */
#include "platform/tray_icon.h"

#include <QStringEncoder>

namespace rupa::platform {

// Example: a 31-character tip needs at most 62 bytes, which is within 63, so it comes back whole
// without encoding.
QString cutTrayTip(const QString& tip) {
    // No character takes more than two bytes, so a short tip fits whole and
    // needs no converter: the usual tip never loads the code page's tables.
    if (tip.size() * 2 <= kTrayTipBytes - 1)
        return tip;
    QStringEncoder encoder("windows-31j");
    qsizetype bytes = 0;
    qsizetype end = 0;
    // Each character, or a surrogate pair taken as one, is encoded alone and added up until the
    // next would pass 63 bytes. If the encoder is not valid, each UTF-16 unit counts as one byte.
    while (end < tip.size()) {
        const qsizetype width = tip.at(end).isHighSurrogate() && end + 1 < tip.size() ? 2 : 1;
        const qsizetype size = encoder.isValid() ? QByteArray(encoder(tip.mid(end, width))).size() : width;
        if (bytes + size > kTrayTipBytes - 1)
            break;
        bytes += size;
        end += width;
    }
    return tip.left(end);
}

bool RecordingTrayIcon::add(const QString& pictureFile, const QString& tip) {
    shown_ = true;
    ++adds_;
    picture_ = pictureFile;
    tip_ = cutTrayTip(tip);
    return true;
}

void RecordingTrayIcon::modify(const QString& pictureFile, const QString& tip) {
    // Before add, or after remove, the picture and tip stay as they were.
    if (!shown_)
        return;
    picture_ = pictureFile;
    tip_ = cutTrayTip(tip);
}

void RecordingTrayIcon::remove() {
    shown_ = false;
}

namespace {
TrayIconFactory& factory() {
    static TrayIconFactory f;
    return f;
}
} // namespace

std::unique_ptr<TrayIcon> makeTrayIcon() {
    if (factory())
        return factory()();
    return std::make_unique<RecordingTrayIcon>();
}

TrayIconFactory setTrayIconFactory(TrayIconFactory f) {
    // The old factory is handed back, so a later call can put it in place again.
    TrayIconFactory previous = std::move(factory());
    factory() = std::move(f);
    return previous;
}

} // namespace rupa::platform
