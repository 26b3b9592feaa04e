/*
 * Receives one monitor's screen-cast frames from a PipeWire stream and keeps the newest complete
 * one for frame() to read. The constructor offers raw video formats and connects. Once the format
 * is fixed, takeFormat records the size and byte order and asks for buffers with header and cursor
 * metadata. Each process callback drains the queue, reports the cursor metadata of every buffer,
 * and holds only the newest buffer with pixels, returning the others to the stream. held_ is
 * cleared on a format change, on buffer removal and on destruction, so frame() never reads a
 * buffer the stream has taken back.
 */
#include "capture/MonitorStream.h"

#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <stdexcept>

namespace capture {

namespace {

constexpr std::size_t cursorMetaSize(int side)
{
    // Leaves room for the cursor header, a bitmap header, and a square bitmap of side pixels per
    // edge at four bytes each.
    return sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + std::size_t(side) * side * 4;
}

std::optional<PixelOrder> orderOf(std::uint32_t format)
{
    // The alpha variants keep their colour bytes where the x variants do, so two orders cover all
    // four offered formats.
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
        return PixelOrder::Bgrx;
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
        return PixelOrder::Rgbx;
    default:
        return std::nullopt;
    }
}

const spa_pod* offeredFormats(spa_pod_builder& b)
{
    // 1920x1080 is only the preferred size within the range 1x1 to 16384x16384; a rate of 0/1
    // accepts any rate.
    spa_rectangle size{1920, 1080}, smallest{1, 1}, largest{16384, 16384};
    spa_fraction anyRate{0, 1};
    spa_fraction most{MonitorStream::kMaxFramesPerSecond, 1}, least{1, 1};
    // In an SPA enum choice the first value is the default, which is why BGRx appears twice. The
    // maximum framerate ranges from 1 to kMaxFramesPerSecond and defaults to the top of that
    // range.
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                               SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&anyRate), SPA_FORMAT_VIDEO_maxFramerate,
        SPA_POD_CHOICE_RANGE_Fraction(&most, &least, &most)));
}

// The frame's pixels when the buffer has some: a buffer may carry only new metadata (the pointer
// moved), or be marked corrupted.
const unsigned char* pixelsOf(const pw_buffer* buffer)
{
    const spa_buffer* b = buffer->buffer;
    if (b->n_datas < 1 || !b->datas[0].data || !b->datas[0].chunk)
        return nullptr;
    const spa_chunk* chunk = b->datas[0].chunk;
    // An empty chunk carries no picture, and neither does a chunk flagged as corrupted.
    if (chunk->size == 0 || (chunk->flags & SPA_CHUNK_FLAG_CORRUPTED))
        return nullptr;
    const auto* header = static_cast<const spa_meta_header*>(
        spa_buffer_find_meta_data(b, SPA_META_Header, sizeof(spa_meta_header)));
    if (header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED))
        return nullptr;
    return static_cast<const unsigned char*>(b->datas[0].data);
}

}  // namespace

MonitorStream::MonitorStream(pw_core* core, std::uint32_t node, const Area& place, Listener& listener)
    : listener_(listener), place_(place)
{
    stream_ = pw_stream_new(core, "brindlex screencapture",
                            pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                              PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (!stream_)
        throw std::runtime_error("PipeWire made no stream");
    events_.version = PW_VERSION_STREAM_EVENTS;
    events_.state_changed = onStateChanged;
    events_.param_changed = onParamChanged;
    events_.process = onProcess;
    events_.remove_buffer = onRemoveBuffer;
    pw_stream_add_listener(stream_, &hook_, &events_, this);
    unsigned char room[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(room, sizeof room);
    const spa_pod* params[] = {offeredFormats(b)};
    // MAP_BUFFERS has PipeWire map the buffer memory, so datas[0].data can be read directly;
    // AUTOCONNECT links the stream to the given node.
    const int connected = pw_stream_connect(
        stream_, PW_DIRECTION_INPUT, node,
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    if (connected < 0) {
        pw_stream_destroy(stream_);
        throw std::runtime_error("cannot connect to the screen's PipeWire stream");
    }
}

MonitorStream::~MonitorStream()
{
    held_ = nullptr;  // the stream's buffers go with it
    spa_hook_remove(&hook_);
    pw_stream_destroy(stream_);
}

std::optional<Frame> MonitorStream::frame() const
{
    if (!held_ || width_ <= 0 || height_ <= 0)
        return std::nullopt;
    const spa_data& data = held_->buffer->datas[0];
    const spa_chunk& chunk = *data.chunk;
    // A zero stride is taken to mean tightly packed rows; for example, a width of 1920 gives 7680
    // bytes. The check that follows tests the offset before computing maxsize - offset, so the
    // subtraction cannot wrap.
    const std::size_t stride = chunk.stride > 0 ? std::size_t(chunk.stride) : std::size_t(width_) * 4;
    // Never read past the buffer, whatever its chunk says.
    if (stride < std::size_t(width_) * 4 || chunk.offset > data.maxsize ||
        stride * std::size_t(height_) > data.maxsize - chunk.offset)
        return std::nullopt;
    return Frame{static_cast<const unsigned char*>(data.data) + chunk.offset, width_, height_, stride, order_};
}

void MonitorStream::onStateChanged(void* self, pw_stream_state, pw_stream_state state, const char* error)
{
    auto* stream = static_cast<MonitorStream*>(self);
    if (state == PW_STREAM_STATE_STREAMING) {
        // An unconnected state is reported as an end only after streaming has begun, so one seen
        // before streaming is not reported.
        stream->streaming_ = true;
    } else if (state == PW_STREAM_STATE_ERROR) {
        stream->listener_.streamEnded(std::string("the screen's stream failed: ") + (error ? error : "no reason"));
    } else if (state == PW_STREAM_STATE_UNCONNECTED && stream->streaming_) {
        stream->listener_.streamEnded("the screen's stream stopped");
    }
}

void MonitorStream::onParamChanged(void* self, std::uint32_t id, const spa_pod* param)
{
    // A null param clears the format and is ignored here.
    if (id == SPA_PARAM_Format && param)
        static_cast<MonitorStream*>(self)->takeFormat(param);
}

void MonitorStream::takeFormat(const spa_pod* param)
{
    spa_video_info_raw info{};
    std::uint32_t mediaType = 0, mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
        mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0)
        return;
    const std::optional<PixelOrder> order = orderOf(info.format);
    // Formats outside the four known orders are ignored, leaving the previous size and order in
    // place.
    if (!order)
        return;
    order_ = *order;
    width_ = int(info.size.width);
    height_ = int(info.size.height);
    held_ = nullptr;  // a frame of the old format is no use; the stream takes its buffers back

    unsigned char room[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(room, sizeof room);
    // The cursor metadata may be as large as a kCursorSide-square bitmap or as small as a 1x1 one.
    const int cursor = int(cursorMetaSize(kCursorSide)), smallest = int(cursorMetaSize(1));
    // The data types form a bit mask, accepting memfd or plain memory-pointer buffers.
    const spa_pod* params[] = {
        static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
            SPA_POD_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)))),
        static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header)))),
        static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
            SPA_PARAM_META_size, SPA_POD_CHOICE_RANGE_Int(cursor, smallest, cursor))),
    };
    pw_stream_update_params(stream_, params, 3);
}

void MonitorStream::onRemoveBuffer(void* self, pw_buffer* buffer)
{
    auto* stream = static_cast<MonitorStream*>(self);
    // The stream is releasing this buffer, so frame() must no longer read from it.
    if (stream->held_ == buffer)
        stream->held_ = nullptr;
}

void MonitorStream::onProcess(void* self)
{
    static_cast<MonitorStream*>(self)->process();
}

void MonitorStream::process()
{
    pw_buffer* newest = nullptr;
    while (pw_buffer* buffer = pw_stream_dequeue_buffer(stream_)) {
        // Cursor metadata is read from every buffer, including those without pixels, since a
        // pointer move can arrive on its own.
        spa_meta* meta = spa_buffer_find_meta(buffer->buffer, SPA_META_Cursor);
        if (meta) {
            const PointerReport report = readCursor(meta->data, meta->size, width_, height_, place_);
            if (report.kind != PointerReport::Unchanged)
                listener_.pointerMoved(*this, report);
        }
        if (!pixelsOf(buffer)) {
            // Buffers without pixels go straight back to the stream and leave held_ untouched.
            pw_stream_queue_buffer(stream_, buffer);
            continue;
        }
        // A newer buffer with pixels supersedes the older one, which is returned to the stream.
        if (newest)
            pw_stream_queue_buffer(stream_, newest);
        newest = buffer;
    }
    if (!newest)
        return;
    // The previously held frame is returned only once a newer one is in hand, so frame() keeps the
    // last complete picture between frames.
    if (held_)
        pw_stream_queue_buffer(stream_, held_);
    held_ = newest;
    // The listener is told of new frames at most once per process call, however many buffers were
    // queued.
    listener_.frameArrived();
}

}  // namespace capture
