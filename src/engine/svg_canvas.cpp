#include "engine/svg_canvas.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <utility>

#include "engine/picture_cache.h"
#include "engine/pictures_module.h"

namespace vexar {

namespace {

// An image of the size filled with the ground, or transparent; opaque over an opaque ground.
QImage groundImage(QSize size, QRgb ground) {
    const bool opaque = qAlpha(ground) == 255;
    QImage image(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? QColor(ground) : QColor(Qt::transparent));
    return image;
}

}  // namespace

QImage renderSvg(const QString& svgFile, QSize size, QRgb ground) {
    QImage image = groundImage(size, ground);
    if (!size.isEmpty()) {
        drawSvg(svgFile, image);
    }
    return image;
}

namespace {

// A screen's pictures arrive together when it is first shown; between screens the thread has nothing
// to do for a long while.
constexpr int kIdleMilliseconds = 3000;

QThreadPool* pictureThreadPool = nullptr;

// The images rendered so far, by file, size and ground, while a canvas holds them; and the canvases
// waiting for an image that is being rendered. Both are touched on the user-interface thread only.
struct PictureKey {
    QString file;
    QSize size;
    QRgb ground;
    bool operator==(const PictureKey&) const = default;
};
size_t qHash(const PictureKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.file, key.size.width(), key.size.height(), key.ground);
}
QHash<PictureKey, std::weak_ptr<const QPixmap>>& renderedPictures() {
    static QHash<PictureKey, std::weak_ptr<const QPixmap>> pictures;
    return pictures;
}
QHash<PictureKey, QList<QPointer<SvgCanvas>>>& waitingCanvases() {
    static QHash<PictureKey, QList<QPointer<SvgCanvas>>> waiting;
    return waiting;
}

// The image made a pixmap that canvases share. The pixmap takes the image's pixels as they are: an
// opaque one has no alpha channel, and a transparent one is known to have transparent pixels, so none
// are looked at.
std::shared_ptr<const QPixmap> sharedPicture(const PictureKey& key, QImage image) {
    auto shared =
        std::make_shared<const QPixmap>(QPixmap::fromImage(std::move(image), Qt::NoOpaqueDetection));
    renderedPictures().insert(key, shared);
    return shared;
}

// The picture kept in the cache folder by an earlier rendering, shared from now on; none when none is
// kept.
std::shared_ptr<const QPixmap> keptPicture(const PictureKey& key) {
    QImage image = cachedPicture(key.file, key.size, key.ground);
    return image.isNull() ? nullptr : sharedPicture(key, std::move(image));
}

}  // namespace

QThreadPool& pictureThread() {
    if (pictureThreadPool == nullptr) {
        pictureThreadPool = new QThreadPool;
        pictureThreadPool->setMaxThreadCount(1);
        pictureThreadPool->setExpiryTimeout(kIdleMilliseconds);
        // Ended while the application is still whole: a picture being rendered needs its fonts.
        qAddPostRoutine([] {
            pictureThreadPool->clear();
            delete std::exchange(pictureThreadPool, nullptr);
            waitingCanvases().clear();
        });
    }
    return *pictureThreadPool;
}

SvgCanvas::SvgCanvas(QWidget* owner, const QString& svgFile, double resolution)
    : QObject(owner), owner_(owner), file_(svgFile), resolution_(resolution) {}

void SvgCanvas::setGround(QRgb colour) {
    if (colour == ground_) {
        return;
    }
    ground_ = colour;
    release();
    owner_->update();
}

void SvgCanvas::release() {
    ready_.reset();
    requested_ = QSize();
}

void SvgCanvas::paint(QPainter& painter) {
    const QSizeF device = QSizeF(owner_->size()) * owner_->devicePixelRatioF() * resolution_;
    const QSize wanted(int(std::ceil(device.width())), int(std::ceil(device.height())));
    if (wanted.isEmpty()) {
        return;
    }
    if (!ready_ || ready_->size() != wanted) {
        if (auto shared = renderedPictures().value({file_, wanted, ground_}).lock()) {
            ready_ = std::move(shared);
        } else if (requested_ != wanted) {
            // Kept from an earlier start: drawn in this very frame.
            ready_ = keptPicture({file_, wanted, ground_});
        }
    }
    if (ready_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              ready_->size() != wanted || resolution_ != 1.0);
        painter.drawPixmap(owner_->rect(), *ready_);
    }
    if ((ready_ && ready_->size() == wanted) || requested_ == wanted) {
        return;
    }
    requested_ = wanted;
    // The rendering starts once this frame is on the screen, so the frame never shares the processor
    // with it.
    QTimer::singleShot(0, this, [this, wanted] { render(wanted); });
}

void SvgCanvas::render(QSize wanted) {
    if (wanted != requested_) {
        return;
    }
    const PictureKey key{file_, wanted, ground_};
    QList<QPointer<SvgCanvas>>& waiting = waitingCanvases()[key];
    waiting << QPointer<SvgCanvas>(this);
    if (waiting.size() > 1) {
        return;  // another canvas has asked for the same picture already
    }
    QThreadPool& thread = pictureThread();
    thread.start([key, &thread] {
        QImage image = groundImage(key.size, key.ground);
        if (drawSvg(key.file, image)) {
            keepPicture(key.file, key.ground, image);
        }
        QMetaObject::invokeMethod(
            &thread,
            [key, image = std::move(image)]() mutable {
                const auto shared = sharedPicture(key, std::move(image));
                for (const QPointer<SvgCanvas>& canvas : waitingCanvases().take(key)) {
                    if (canvas) {
                        canvas->deliver(key.size, key.ground, shared);
                    }
                }
            },
            Qt::QueuedConnection);
    });
}

void SvgCanvas::deliver(QSize size, QRgb ground, std::shared_ptr<const QPixmap> image) {
    if (size != requested_ || ground != ground_) {
        return;  // the widget changed size or ground again meanwhile; a newer picture is on its way
    }
    ready_ = std::move(image);
    owner_->update();
}

}  // namespace vexar
