#include "fuzz_env.h"

#include "app/globals.h"
#include "platform/settings_backend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace rupa::fuzz {

const QString& programFolder() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString f = dir.path() + QStringLiteral("/prog/");
        QDir().mkpath(f + QStringLiteral("u/BackUp"));
        platform::setSettingsBackend(
            std::make_shared<platform::SettingsBackend>(dir.path() + QStringLiteral("/s.reg")));
        gProgramFolder = f;
        gUserName = QStringLiteral("u");
        gIniPath = f + QStringLiteral("u/Rupa.ini");
        return f;
    }();
    return folder;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace rupa::fuzz
