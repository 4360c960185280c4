// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"
#include "scannedpage.h"

#include <QHash>
#include <QStringList>
#include <QTest>

namespace saboq::test {

// What the suggestion's tests print their scans from: the built-in table, the items' Arabic texts
// and the scan fonts installed. The test fails when the texts are missing or fewer than fontsNeeded
// fonts are found.
inline void readScanMaterial(HotspotTable& builtIn, QHash<QString, QString>& items, QStringList& fonts,
                             qsizetype fontsNeeded)
{
    builtIn = HotspotTable::readEmbedded().table;
    items = scanned::readItemTexts(QStringLiteral(SABOQ_ITEMS_TSV));
    fonts = scanned::scanFonts();
    QVERIFY(!items.isEmpty());
    QVERIFY2(fonts.size() >= fontsNeeded,
             "fonts-sil-scheherazade or fonts-kacst is not installed (scripts/install-deps)");
}

} // namespace saboq::test
