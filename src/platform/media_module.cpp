#include "platform/media_module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

namespace rupa::platform {

QString mediaModulePath() {
    // The program's own folder, also before the application object exists
    // (the video player process loads the module first).
    QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    // By its full path only: never a library of that name found elsewhere.
    return folder + QStringLiteral("/" RUPA_MEDIA_MODULE_FILE);
}

const MediaModule* loadMediaModule(const QString& path, QString* error) {
    const QString file = path.isEmpty() ? mediaModulePath() : path;
    static QHash<QString, const MediaModule*> loaded;
    if (const auto it = loaded.constFind(file); it != loaded.cend())
        return *it;
    // Never unloaded: players it made may live to the end of the program.
    QLibrary library(file);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    using Entry = const MediaModule* (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve("rupa_media_module"));
    const MediaModule* module = entry ? entry() : nullptr;
    if (module && module->version != kMediaModuleVersion) {
        if (error)
            *error = file + QStringLiteral(": another version of the media module");
        return nullptr;
    }
    if (!module) {
        if (error)
            *error = library.errorString();
        return nullptr;
    }
    loaded.insert(file, module);
    return module;
}

} // namespace rupa::platform
