// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictureview.h"

#include "media/pictures/deferredpicture.h"
#include "media/pictures/picture.h"
#include "media/pictures/smoothscaler.h"

#include <QPainter>
#include <cmath>

namespace saboq {

PictureView::PictureView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PictureView::loadFromFile(const QString& path)
{
    setPicture(loadPictureFile(path).image);
}

void PictureView::setBuiltInPicture(const QString& resourcePath)
{
    std::shared_ptr<DeferredPicture> deferred = DeferredPicture::create(resourcePath);
    setPicture(QImage());
    m_deferred = std::move(deferred);
}

void PictureView::setPicture(QImage picture)
{
    m_deferred.reset();
    m_picture = std::move(picture);
    m_scaled = QImage();
    // An opaque picture hides whatever is behind the view, which then need not be painted; at a
    // fractional pixel ratio the scaled picture may leave the view's last device pixels uncovered.
    const qreal ratio = devicePixelRatioF();
    setAttribute(Qt::WA_OpaquePaintEvent,
                 !m_picture.isNull() && !m_picture.hasAlphaChannel() && ratio == std::round(ratio));
    update();
}

void PictureView::clear()
{
    setPicture(QImage());
}

bool PictureView::hasPicture() const
{
    takeDeferred();
    return !m_picture.isNull();
}

QImage PictureView::picture() const
{
    takeDeferred();
    return m_picture;
}

void PictureView::takeDeferred() const
{
    if (!m_deferred)
        return;
    m_picture = m_deferred->image();
    // A built-in picture is ours and checked by the tests; should one fail all the same, its view
    // shows what is behind it, as an empty view does, and the reason goes to the log.
    if (m_picture.isNull())
        qWarning("%s", qPrintable(m_deferred->error()));
    m_deferred.reset();
}

void PictureView::hideEvent(QHideEvent*)
{
    // A hidden view keeps its picture but not the scaled copy: the primer holds 62 pages, and a
    // page is scaled again only when it is shown again.
    m_scaled = QImage();
}

void PictureView::paintEvent(QPaintEvent*)
{
    takeDeferred();
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize target = (QSizeF(size()) * ratio).toSize();
    if (m_scaled.size() != target || m_scaled.devicePixelRatio() != ratio) {
        // The backing store's own formats, so that each repaint is a plain copy.
        const QImage::Format format =
            m_picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        const QImage sized = m_picture.size() == target ? m_picture : smoothScaled(m_picture, target);
        m_scaled = sized.convertToFormat(format);
        m_scaled.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_scaled);
}

} // namespace saboq
