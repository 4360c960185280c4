// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saboq::test {

// What the process holds of the machine at one moment, read from /proc: its resident memory, the
// proportional memory of its descendants (the web engine's helper processes), its open file
// descriptors and its threads.
struct ProcessFigures
{
    qint64 residentKb = 0;
    qint64 helpersPssKb = 0;
    int helpers = 0;
    int descriptors = 0;
    int threads = 0;

    static ProcessFigures now();
    QString describe() const;
};

} // namespace saboq::test
