// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "oldenginesounds.h"

#include "lockedwebpage.h"

namespace saboq {

namespace {

// Runs in every document before its own scripts. Each old-engine sound element becomes an audio
// element where it stood: a background sound plays on load and shows nothing; an embedded player
// or a player object shows the engine's controls at the size its author gave (none where it was
// hidden), and starts on load only where it was told to. What lies inside a player object is its
// fallback for other browsers and goes with it. Embedded players are taken as the parser makes
// them, before the engine loads them itself; a player object only once its params have been parsed.
const QString kOldEngineSounds = QStringLiteral(R"(
(() => {
    // The engine may run a creation script twice in one document: once is enough.
    if (window.__saboqOldSounds)
        return;
    Object.defineProperty(window, '__saboqOldSounds', { value: true });

    // The old platform's media player, from version 7 on and version 6.4.
    const players = ['6bf52a52-394a-11d3-b153-00c04f79faa6', '22d6f312-b0f6-11d0-94ab-0080c74c7e95'];
    const soundFile = /\.(mp3|wav|wma|ogg|m4a|aac|mid|midi)$/i;
    const yes = value => /^\s*(true|-1|1|yes)\s*$/i.test(value ?? '');
    const no = value => /^\s*(false|0|no)\s*$/i.test(value ?? '');

    // Attributes and, of an object, its own params, by name in lower case.
    const settingsOf = element => {
        const settings = new Map();
        for (const attribute of element.attributes)
            settings.set(attribute.name.toLowerCase(), attribute.value);
        if (element.localName === 'object') {
            for (const param of element.querySelectorAll(':scope > param')) {
                if (param.name)
                    settings.set(param.name.toLowerCase(), param.getAttribute('value') ?? '');
            }
        }
        return settings;
    };
    const isSound = (address, type) => /^(audio\/|application\/x-mplayer2$)/i.test(type ?? '') ||
        soundFile.test((address ?? '').split(/[?#]/)[0]);
    // The address of the sound an element plays, or nothing when it plays none.
    const soundOf = (element, settings) => {
        switch (element.localName) {
        case 'bgsound':
            return settings.get('src');
        case 'embed':
            return isSound(settings.get('src'), settings.get('type')) ? settings.get('src') : undefined;
        case 'object': {
            const id = (settings.get('classid') ?? '').trim().replace(/^clsid:/i, '').toLowerCase();
            if (players.includes(id))
                return settings.get('url') ?? settings.get('filename') ?? settings.get('src');
            return isSound(settings.get('data'), settings.get('type')) ? settings.get('data') : undefined;
        }
        }
    };
    // How many times it plays; 0 for ever.
    const playsOf = settings => {
        const loop = settings.get('loop') ?? settings.get('playcount');
        if (/^\s*(true|-1|infinite)\s*$/i.test(loop ?? ''))
            return 0;
        const times = parseInt(loop, 10);
        return times > 0 ? times : 1;
    };
    const shows = (element, settings) => element.localName !== 'bgsound' &&
        !(settings.has('hidden') && !no(settings.get('hidden'))) &&
        !/^\s*(invisible|none)\s*$/i.test(settings.get('uimode') ?? '') && !no(settings.get('showcontrols')) &&
        parseFloat(settings.get('width')) !== 0 && parseFloat(settings.get('height')) !== 0;

    const replace = element => {
        const settings = settingsOf(element);
        const address = soundOf(element, settings);
        if (!address)
            return;
        const audio = document.createElement('audio');
        for (const name of ['id', 'class', 'style', 'title']) {
            if (element.hasAttribute(name))
                audio.setAttribute(name, element.getAttribute(name));
        }
        audio.preload = 'auto';
        audio.autoplay = element.localName === 'bgsound' || yes(settings.get('autostart'));
        const plays = playsOf(settings);
        audio.loop = plays === 0;
        let again = plays - 1;
        if (again > 0)
            audio.addEventListener('ended', () => { if (again-- > 0) audio.play(); });
        if (shows(element, settings)) {
            audio.controls = true;
            for (const side of ['width', 'height']) {
                const size = (settings.get(side) ?? '').trim();
                if (size && !audio.style[side])
                    audio.style[side] = /^\d+(\.\d*)?$/.test(size) ? size + 'px' : size;
            }
        }
        audio.src = address;
        element.replaceWith(audio);
    };
    const within = (root, selector) => [...(root.matches(selector) ? [root] : []), ...root.querySelectorAll(selector)];
    const takeAll = root => {
        for (const element of within(root, 'object, embed, bgsound')) {
            if (element.isConnected)
                replace(element);
        }
    };

    new MutationObserver(records => {
        for (const record of records) {
            for (const node of record.addedNodes) {
                if (node.nodeType !== Node.ELEMENT_NODE || !node.isConnected)
                    continue;
                if (document.readyState !== 'loading') {
                    takeAll(node);
                    continue;
                }
                for (const element of within(node, 'embed, bgsound')) {
                    if (element.isConnected && !element.closest('object'))
                        replace(element);
                }
            }
        }
    }).observe(document, { childList: true, subtree: true });
    document.addEventListener('DOMContentLoaded', () => takeAll(document.documentElement), { once: true });
})();
)");

} // namespace

QWebEngineScript oldEngineSounds()
{
    return documentScript(QStringLiteral("saboq-old-engine-sounds"), kOldEngineSounds);
}

} // namespace saboq
