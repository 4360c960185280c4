// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

namespace saboq {

class DeferredPicture;

// Shows one picture stretched over the whole view, its aspect ratio not kept: a page picture or a
// screen's background. An empty view draws nothing, so what is behind it shows through. It takes no
// keyboard focus and ignores the mouse, so clicks reach its parent. Loading failures leave the view
// exactly as it was and propagate as Error("PictureError").
class PictureView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureView)

public:
    explicit PictureView(QWidget* parent = nullptr);

    // Reads the file again on every call (content pictures may be replaced between loads).
    void loadFromFile(const QString& path);
    // A built-in picture is decoded when it is first needed, or ahead of need on a worker thread
    // (see DeferredPicture): creating the screens decodes none.
    void setBuiltInPicture(const QString& resourcePath);
    // A null image empties the view.
    void setPicture(QImage picture);
    void clear();

    bool hasPicture() const;
    QImage picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Takes the deferred built-in picture into m_picture, decoding it if it is not yet.
    void takeDeferred() const;

    mutable std::shared_ptr<DeferredPicture> m_deferred;
    mutable QImage m_picture;
    // m_picture at the size last painted, so that repaints at that size do not scale again.
    QImage m_scaled;
};

} // namespace saboq
