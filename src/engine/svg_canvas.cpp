#include "engine/svg_canvas.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "modules/pictures/render_svg.h"
#include "platform/module_loader.h"

namespace vexar {

QImage renderSvg(const QString& svgFile, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    static const auto render =
        reinterpret_cast<RenderSvgFunction>(moduleFunction("vexar_pictures", "vexarRenderSvg"));
    if (render != nullptr && !size.isEmpty()) {
        render(svgFile, image);
    }
    return image;
}

SvgCanvas::SvgCanvas(QWidget* owner, const QString& svgFile, double resolution)
    : QObject(owner), owner_(owner), file_(svgFile), resolution_(resolution) {}

void SvgCanvas::paint(QPainter& painter) {
    const QSizeF device = QSizeF(owner_->size()) * owner_->devicePixelRatioF() * resolution_;
    const QSize wanted(int(std::ceil(device.width())), int(std::ceil(device.height())));
    if (wanted.isEmpty()) {
        return;
    }
    if (!ready_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, ready_.size() != wanted || resolution_ != 1.0);
        painter.drawPixmap(owner_->rect(), ready_);
    }
    if (ready_.size() == wanted || requested_ == wanted) {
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
    QThreadPool::globalInstance()->start([canvas = QPointer<SvgCanvas>(this), file = file_, wanted] {
        const QImage image = renderSvg(file, wanted);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [canvas, wanted, image] {
                if (canvas) {
                    canvas->deliver(wanted, image);
                }
            },
            Qt::QueuedConnection);
    });
}

void SvgCanvas::deliver(QSize size, const QImage& image) {
    if (size != requested_) {
        return;  // the widget changed size again meanwhile; a newer picture is on its way
    }
    ready_ = QPixmap::fromImage(image);
    owner_->update();
}

}  // namespace vexar
