// Any bytes as the settings file: loading must never crash, every value reads
// back the same from the file written after a change, and a read-only store
// never writes.
#include "fuzz_env.h"
#include "platform/settings_backend.h"

#include <QFile>
#include <algorithm>
#include <cstdint>

namespace {

using namespace rupa;
using platform::SettingsBackend;

// The key paths the file names, as the loader would see them.
QStringList keyPathsIn(const QByteArray& bytes) {
    QStringList paths;
    for (QString line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2)
            paths << line.mid(1, line.size() - 2);
        if (paths.size() >= 16)
            break;
    }
    // A key named twice is one key to the store: compare it once.
    paths.removeDuplicates();
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::resetFolders();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::userFolder() + QStringLiteral("settings.reg");
    fuzz::writeFile(path, bytes);
    const QStringList paths = keyPathsIn(bytes);

    {
        SettingsBackend readOnly(path);
        readOnly.setReadOnly(true);
        for (const QString& p : paths)
            readOnly.values(p, QString());
        readOnly.setValue(platform::kCurrentUserRoot, QStringLiteral("Software\\Fuzz"), QStringLiteral("n"),
                          QStringLiteral("v"));
        readOnly.deleteKey(platform::kCurrentUserRoot, QStringLiteral("Software"));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != bytes)
            fuzz::fail("a read-only settings store wrote its file");
    }

    SettingsBackend store(path);
    for (const QString& p : paths) {
        for (const auto& [name, value] : store.values(p, QString()))
            store.value(p, QString(), name);
    }
    // A value with every character the file format escapes.
    const QString odd = QStringLiteral("a\\b\"c\nd\re\tf\x01g 値");
    if (!store.setValue(platform::kCurrentUserRoot, QStringLiteral("Software/Fuzz\\"), QStringLiteral("Odd"),
                        odd))
        fuzz::fail("a settings value could not be written");
    if (store.value(platform::kCurrentUserRoot, QStringLiteral("Software\\Fuzz"), QStringLiteral("odd")) !=
        odd)
        fuzz::fail("a settings value does not read back in memory");

    SettingsBackend reread(path);
    if (reread.value(platform::kCurrentUserRoot, QStringLiteral("Software\\Fuzz"), QStringLiteral("Odd")) !=
        odd)
        fuzz::fail("a settings value does not read back from the file");
    for (const QString& p : paths) {
        if (reread.values(p, QString()) != store.values(p, QString()))
            fuzz::fail("settings read back differently after a save", p);
    }
    store.deleteKey(platform::kCurrentUserRoot, QStringLiteral("Software"));
    store.reload();
    return 0;
}
