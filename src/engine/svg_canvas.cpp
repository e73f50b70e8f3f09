#include "engine/svg_canvas.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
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

// Pictures are kept in the cache folder on a thread that only writes files, at the lowest priority: a
// thread of the toolkit's waiting for the disk would hold up the fills the user-interface thread hands
// to those threads. Between screens it has nothing to do for a long while.
constexpr int kIdleMilliseconds = 3000;

// The longest a screen's frame waits for a picture on its way; a picture that takes longer shows up
// once it is ready, and the frame goes out without it.
constexpr std::chrono::milliseconds kLongestWait{250};

struct PictureKey {
    QString file;
    QSize size;
    QRgb ground;
    bool operator==(const PictureKey&) const = default;
};
size_t qHash(const PictureKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.file, key.size.width(), key.size.height(), key.ground);
}

}  // namespace

// A picture on its way: read back from the cache folder, or else rendered, on one of the toolkit's
// threads. Rendered there, its fills stay on that thread: handed out in pieces to the other threads,
// as the toolkit does for fills of other threads, they take twice as long for these small pictures.
struct PictureJob {
    PictureKey key;
    std::mutex mutex;
    std::condition_variable finished;
    // Guarded by the mutex until done, the user-interface thread's after.
    bool done = false;
    QImage image;
    bool toKeep = false;  // rendered now, and drawn: kept for the next start
    // The user-interface thread's alone: the image as shown, while a canvas holds it.
    std::weak_ptr<const QPixmap> picture;
    QList<QPointer<SvgCanvas>> waiting;  // canvases shown without the picture, for it to go to
};

namespace {

// The user-interface thread's alone: the pictures shown so far, by file, size and ground, while a
// canvas holds them; the pictures on their way; the object their news is posted to.
struct Pictures {
    QHash<PictureKey, std::weak_ptr<const QPixmap>> shown;
    QHash<PictureKey, std::shared_ptr<PictureJob>> onTheirWay;
    QObject* news = nullptr;
    QThreadPool* keeping = nullptr;
};
Pictures& pictures() {
    static Pictures all;
    return all;
}

// Ended while the application is still whole: a picture being rendered needs its fonts. A job that is
// done has posted its news, so none is posted once the object for it is gone.
void endPictures() {
    Pictures& all = pictures();
    for (const std::shared_ptr<PictureJob>& job : std::as_const(all.onTheirWay)) {
        std::unique_lock lock(job->mutex);
        job->finished.wait(lock, [&job] { return job->done; });
    }
    all.onTheirWay.clear();
    delete std::exchange(all.news, nullptr);
    if (all.keeping) {
        all.keeping->clear();
        delete std::exchange(all.keeping, nullptr);
    }
}

Pictures& startedPictures() {
    Pictures& all = pictures();
    if (all.news == nullptr) {
        all.news = new QObject;
        qAddPostRoutine(&endPictures);
    }
    return all;
}

void finishJob(const std::shared_ptr<PictureJob>& job);

// The job is no longer the one on its way for its picture (a newer one may be).
void forgetJob(const PictureJob& job) {
    Pictures& all = pictures();
    if (all.onTheirWay.value(job.key).get() == &job) {
        all.onTheirWay.remove(job.key);
    }
}

void makePicture(const std::shared_ptr<PictureJob>& job, QObject* news) {
    const PictureKey& key = job->key;
    QImage image = cachedPicture(key.file, key.size, key.ground);
    bool toKeep = false;
    if (image.isNull()) {
        image = groundImage(key.size, key.ground);
        toKeep = drawSvg(key.file, image);
    }
    const std::lock_guard lock(job->mutex);
    job->image = std::move(image);
    job->toKeep = toKeep;
    QMetaObject::invokeMethod(
        news, [job] { finishJob(job); }, Qt::QueuedConnection);
    job->done = true;
    job->finished.notify_all();
}

// The job for the picture: the one on its way, else a new one.
std::shared_ptr<PictureJob> startJob(const PictureKey& key) {
    Pictures& all = startedPictures();
    std::shared_ptr<PictureJob>& job = all.onTheirWay[key];
    if (!job) {
        job = std::make_shared<PictureJob>();
        job->key = key;
        QThreadPool::globalInstance()->start([job, news = all.news] { makePicture(job, news); });
    }
    return job;
}

// The job's picture, waited for until the deadline; none when it is not ready by then. The pixmap
// takes the image's pixels as they are: an opaque one has no alpha channel, and a transparent one is
// known to have transparent pixels, so none are looked at.
std::shared_ptr<const QPixmap> pictureOf(PictureJob& job, std::chrono::steady_clock::time_point deadline) {
    if (auto picture = job.picture.lock()) {
        return picture;
    }
    std::unique_lock lock(job.mutex);
    if (!job.finished.wait_until(lock, deadline, [&job] { return job.done; })) {
        return nullptr;
    }
    auto picture = std::make_shared<const QPixmap>(QPixmap::fromImage(job.image, Qt::NoOpaqueDetection));
    job.picture = picture;
    // From now on the picture is found among those shown, for as long as a canvas holds it.
    pictures().shown.insert(job.key, picture);
    forgetJob(job);
    return picture;
}

// On the user-interface thread once the job is done: the canvases that went without it get it, and a
// picture rendered now is kept for the next start. A canvas that set the job on its way holds it until
// it paints.
void finishJob(const std::shared_ptr<PictureJob>& job) {
    forgetJob(*job);
    if (job->toKeep) {
        pictureKeepingThread().start([file = job->key.file, ground = job->key.ground, image = job->image] {
            // Only when nothing else wants the processor: the screen that has just been shown is
            // still being painted, and on a busy machine the file can wait.
            QThread::currentThread()->setPriority(QThread::IdlePriority);
            keepPicture(file, ground, image);
        });
    }
    QList<QPointer<SvgCanvas>> waiting = std::exchange(job->waiting, {});
    waiting.removeAll(nullptr);
    if (!waiting.isEmpty()) {
        const std::shared_ptr<const QPixmap> picture = pictureOf(*job, std::chrono::steady_clock::now());
        for (const QPointer<SvgCanvas>& canvas : std::as_const(waiting)) {
            canvas->deliver(job->key.size, job->key.ground, picture);
        }
    }
}

}  // namespace

QThreadPool& pictureKeepingThread() {
    Pictures& all = startedPictures();
    if (all.keeping == nullptr) {
        all.keeping = new QThreadPool;
        all.keeping->setMaxThreadCount(1);
        all.keeping->setExpiryTimeout(kIdleMilliseconds);
    }
    return *all.keeping;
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
    preparing_.reset();
    requested_ = QSize();
}

QSize SvgCanvas::wantedSize() const {
    const QSizeF device = QSizeF(owner_->size()) * owner_->devicePixelRatioF() * resolution_;
    return {int(std::ceil(device.width())), int(std::ceil(device.height()))};
}

void SvgCanvas::prepare() {
    const QSize wanted = wantedSize();
    if (wanted.isEmpty() || (ready_ && ready_->size() == wanted) || !owner_->isVisibleTo(owner_->window())) {
        return;
    }
    const PictureKey key{file_, wanted, ground_};
    if ((!preparing_ || preparing_->key != key) && pictures().shown.value(key).expired()) {
        preparing_ = startJob(key);
    }
}

void SvgCanvas::paint(QPainter& painter) {
    const QSize wanted = wantedSize();
    if (wanted.isEmpty()) {
        return;
    }
    if (!ready_ || ready_->size() != wanted) {
        const PictureKey key{file_, wanted, ground_};
        std::shared_ptr<PictureJob> job = std::exchange(preparing_, nullptr);
        if (auto shown = pictures().shown.value(key).lock()) {
            ready_ = std::move(shown);
        } else {
            if (!job || job->key != key) {
                job = startJob(key);
            }
            // The first frame that wants the picture waits for it a while; later ones take it once
            // it is there.
            const auto now = std::chrono::steady_clock::now();
            if (auto picture = pictureOf(*job, requested_ == wanted ? now : now + kLongestWait)) {
                ready_ = std::move(picture);
            } else if (requested_ != wanted) {
                job->waiting << QPointer<SvgCanvas>(this);
            }
        }
        requested_ = wanted;
    }
    if (ready_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              ready_->size() != wanted || resolution_ != 1.0);
        painter.drawPixmap(owner_->rect(), *ready_);
    }
}

void SvgCanvas::deliver(QSize size, QRgb ground, std::shared_ptr<const QPixmap> image) {
    if (size != requested_ || ground != ground_ || (ready_ && ready_->size() == size)) {
        return;  // the widget changed size or ground again meanwhile, or has the picture already
    }
    ready_ = std::move(image);
    owner_->update();
}

void preparePictures(QWidget* screen) {
    for (SvgCanvas* canvas : screen->findChildren<SvgCanvas*>()) {
        canvas->prepare();
    }
}

}  // namespace vexar
