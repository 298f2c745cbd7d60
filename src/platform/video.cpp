/*
 * Takes video commands without running any: the recording service keeps each text, clears the
 * reply and answers 0. video() and setVideo() go through the shared service slot.
 */
#include "platform/video.h"

#include "platform/service_slot.h"

namespace rupa::platform {

int RecordingVideoService::command(const QString& text, QString& reply) {
    commands << text;
    reply.clear();
    return 0;
}

using VideoSlot = ServiceSlot<VideoService, RecordingVideoService>;

VideoService& video() {
    return VideoSlot::get();
}

std::shared_ptr<VideoService> setVideo(std::shared_ptr<VideoService> service) {
    return VideoSlot::set(std::move(service));
}

} // namespace rupa::platform
