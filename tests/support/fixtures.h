// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace saboq::test {

// A test fixture from tests/fixtures, named by its path there ("audio/tone440.mp3").
inline QString fixture(const QString& name)
{
    return qEnvironmentVariable("SABOQ_TEST_FIXTURES") + u'/' + name;
}

// A clip from tests/fixtures/audio.
inline QString audioFixture(const QString& name)
{
    return fixture(QLatin1String("audio/") + name);
}

} // namespace saboq::test
