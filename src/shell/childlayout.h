// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "layout.h"

#include <QPointer>
#include <QWidget>
#include <vector>

namespace saboq {

// Keeps the children of one container at the places their layout items give, for the
// container's current size. Every container (screen, panel) has one.
class ChildLayout final
{
public:
    ChildLayout(QSize designSize, int border) : m_designSize(designSize), m_border(border) {}

    void add(QWidget* child, const LayoutItem& item);
    void apply(const QSize& size);
    QSize designSize() const { return m_designSize; }

private:
    QSize m_designSize;
    int m_border;
    std::vector<QPointer<QWidget>> m_children;
    std::vector<LayoutItem> m_items;
};

} // namespace saboq
