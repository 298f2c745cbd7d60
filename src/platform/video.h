#pragma once
// Video playback inside a child window, driven by a small command language
// so that the caller can address a device by an alias:
//   open "file" alias A      opens the file under the alias
//   window A handle H        shows it inside the host window H (see registerVideoHost)
//   play A                   plays it from the start
//   close A                  stops it and forgets the alias
// The default service plays nothing and records the commands it was sent.
#include <QString>
#include <QStringList>
#include <memory>

namespace rupa::platform {

class VideoService {
public:
    virtual ~VideoService() = default;
    // 0 on success; otherwise an error number and the reply holds the error's text.
    virtual int command(const QString& text, QString& reply) = 0;
};

class RecordingVideoService final : public VideoService {
public:
    int command(const QString& text, QString& reply) override;
    QStringList commands;
};

VideoService& video();
std::shared_ptr<VideoService> setVideo(std::shared_ptr<VideoService> service);

} // namespace rupa::platform
