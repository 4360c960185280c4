// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "builtinpictures.h"

#include <QtGlobal>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initAssetsResource()
{
    Q_INIT_RESOURCE(assets);
}

void saboq::initBuiltInPictures()
{
    initAssetsResource();
}
