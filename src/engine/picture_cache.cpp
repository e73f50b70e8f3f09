#include "engine/picture_cache.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <cstdint>

#include "platform/files/program_tree.h"

namespace vexar {
namespace {

// A kept image is a header of four 32-bit words, then its rows as the image holds them in memory.
constexpr std::uint32_t kMagic = 0x31505856;  // "VXP1" read as little-endian bytes
constexpr qint64 kHeaderBytes = 4 * sizeof(std::uint32_t);

QString cacheFolder() {
    const QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString root = base.startsWith(u'/') ? base : QDir::homePath() + QStringLiteral("/.cache");
    return root + QStringLiteral("/vexar/pictures");
}

// The file's name: a digest of the picture's content and of everything the pixels depend on.
QString keptName(const QString& svgFile, QSize size, QRgb ground, QImage::Format format) {
    QFile svg(svgFile);
    if (!svg.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash digest(QCryptographicHash::Sha1);
    digest.addData(svg.readAll());
    const std::array<std::uint32_t, 5> parameters{kMagic, std::uint32_t(size.width()),
                                                  std::uint32_t(size.height()), std::uint32_t(ground),
                                                  std::uint32_t(format)};
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(parameters.data()), sizeof parameters));
    return QString::fromLatin1(digest.result().toHex()) + QStringLiteral(".pixels");
}

// The image kept in the file, when it is one of that size and format read whole.
QImage readKept(const QString& path, QSize size, QImage::Format format) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    std::array<std::uint32_t, 4> header{};
    QImage image(size, format);
    const qint64 pixelBytes = image.sizeInBytes();
    if (image.isNull() || file.size() != kHeaderBytes + pixelBytes ||
        file.read(reinterpret_cast<char*>(header.data()), kHeaderBytes) != kHeaderBytes ||
        header != std::array<std::uint32_t, 4>{kMagic, std::uint32_t(size.width()),
                                               std::uint32_t(size.height()), std::uint32_t(format)} ||
        file.read(reinterpret_cast<char*>(image.bits()), pixelBytes) != pixelBytes) {
        return {};
    }
    return image;
}

QImage::Format formatOver(QRgb ground) {
    return qAlpha(ground) == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

QImage cachedPicture(const QString& svgFile, QSize size, QRgb ground) {
    const QImage::Format format = formatOver(ground);
    const QString name = keptName(svgFile, size, ground, format);
    if (name.isEmpty() || size.isEmpty()) {
        return {};
    }
    // The user's own, then those shipped beside the SVG file, then those of the build tree the program
    // runs from.
    static const QString builtAhead = ProgramTree::renderedPicturesOf(QCoreApplication::applicationDirPath());
    for (const QString& folder :
         {cacheFolder(), QFileInfo(svgFile).path() + QStringLiteral("/rendered"), builtAhead}) {
        if (!folder.isEmpty()) {
            if (QImage kept = readKept(folder + u'/' + name, size, format); !kept.isNull()) {
                return kept;
            }
        }
    }
    return {};
}

void keepPicture(const QString& svgFile, QRgb ground, const QImage& image) {
    if (image.isNull() || image.format() != formatOver(ground)) {
        return;
    }
    const QString name = keptName(svgFile, image.size(), ground, image.format());
    if (name.isEmpty() || !QDir().mkpath(cacheFolder())) {
        return;
    }
    const QString path = cacheFolder() + u'/' + name;
    // Written whole under another name and then renamed: a program starting meanwhile finds either
    // the whole image or none.
    QSaveFile file(path);
    const std::array<std::uint32_t, 4> header{kMagic, std::uint32_t(image.width()),
                                              std::uint32_t(image.height()), std::uint32_t(image.format())};
    if (file.open(QIODevice::WriteOnly)) {
        file.write(reinterpret_cast<const char*>(header.data()), kHeaderBytes);
        file.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        file.commit();
    }
}

}  // namespace vexar
