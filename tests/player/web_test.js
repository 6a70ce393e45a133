'use strict';
// Real-browser test of the web player: each skin is published with the MP4 renditions of the
// sample videos (made here by ffmpeg), served on 127.0.0.1 and played by headless Chromium.
//   node web_test.js <bin folder of the build> [skin ...]
// With BRIVO_SCREENSHOTS=<folder> it also writes web-<PlayerId>-desktop.png and -phone.png there.
// Skips (exit 0) only when no Chromium is installed.
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const lib = require('./lib.js');

const t = lib.testScript({ needs: ['Templates', 'Files/Common', 'Files/Publish/html5/player.js', 'Files/Publish/html5/player.css'],
  skinFile: 'videoplayer.xml' });
const { bin, templates, common, skins, check, skinSize } = t;
const webDir = path.join(bin, 'Files', 'Publish', 'html5');
const shots = process.env.BRIVO_SCREENSHOTS;

let root, srv, renditions;

function publish(name, skin, opts = {}) {
  const [w, h] = opts.size || skinSize(skin);
  lib.publishWeb({ skinDir: path.join(templates, skin), commonDir: common, webDir, renditions,
    outDir: path.join(root, name), width: w, height: h, edit: opts.edit, page: opts.page });
  if (opts.after) opts.after(path.join(root, name));
  return `${srv.url}/pub/${name}/videoplayer.htm`;
}

// Opens a published page and records the player's events (the box's "brivo" events).
async function open(ctx, url, viewport) {
  const page = await ctx.newPage();
  if (viewport) await page.setViewportSize(viewport);
  page.on('pageerror', (e) => console.log(`  page error: ${e.message}`));
  await page.addInitScript(() => {
    window.brivoEvents = [];
    document.addEventListener('brivo', (e) => window.brivoEvents.push({ ...e.detail, t: performance.now() }), true);
    document.addEventListener('loadeddata', () => { window.firstFrameAt = window.firstFrameAt || performance.now(); }, true);
  });
  await page.goto(url);
  return page;
}

async function waitFor(page, expr, timeout = 10000, read) {
  const t0 = Date.now();
  for (;;) {
    const v = read ? await read(`(${expr})`) : await page.evaluate(expr);
    if (v || Date.now() - t0 > timeout) return v;
    await page.waitForTimeout(100);
  }
}

const events = (page, read) => (read ? read('window.brivoEvents.map((e) => e.name + ":" + e.index).join(" ")')
  : page.evaluate(() => window.brivoEvents.map((e) => `${e.name}:${e.index}`).join(' ')));
const videoState = (page) => page.evaluate(() => {
  const v = document.querySelector('.bv-video');
  return { src: v.currentSrc, paused: v.paused, muted: v.muted, volume: v.volume, t: v.currentTime, ready: v.readyState };
});

async function shotOf(page, selector) {
  const box = await page.locator(selector).first().boundingBox();
  return lib.readPng(await page.screenshot({ clip: box }));
}

// The RMS level of the video's own sound (taken from the element before volume and mute).
async function videoSoundLevel(page) {
  return page.evaluate(async () => {
    const v = document.querySelector('.bv-video');
    if (!window.brivoTap) {
      const ctx = new AudioContext();
      const a = ctx.createAnalyser();
      a.fftSize = 2048;
      ctx.createMediaStreamSource(v.captureStream()).connect(a);
      window.brivoTap = a;
    }
    const levels = [];
    for (let i = 0; i < 7; i++) {
      await new Promise((r) => setTimeout(r, 120));
      const buf = new Float32Array(2048);
      window.brivoTap.getFloatTimeDomainData(buf);
      levels.push(Math.sqrt(buf.reduce((s, x) => s + x * x, 0) / buf.length));
    }
    return levels.sort()[3];
  });
}

const boxOf = (page, selector) => page.locator(selector).first().boundingBox();

async function axeViolations(page) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  return page.evaluate(async () => {
    const r = await window.axe.run(document.querySelector('.brivo-player'), { resultTypes: ['violations'] });
    return r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

// The settings reader and the play order, run from their source modules on a table of cases:
// the value rules of the settings file, damaged values, the order of a playlist.
async function testReaderRules(browser) {
  console.log('settings reader and play order');
  const page = await browser.newPage();
  await page.goto(`${srv.url}/src/settings.js`);
  const results = await page.evaluate(async () => {
    const { parseSettings } = await import('/src/settings.js');
    const { PlayOrder } = await import('/src/order.js');
    const doc = (player, videos = '') => `\uFEFF<?xml version="1.0" encoding="utf-8"?><VideoPlayer><Player>${player}</Player>${videos}</VideoPlayer>`;
    const p = (xml) => parseSettings(xml);
    const vid = (id, url, extra = '') => `<Video><Id>${id}</Id><Url><![CDATA[${url}]]></Url>${extra}</Video>`;
    const out = {};
    const only = p(doc('<Setting><Sound><Volume>80</Volume></Sound></Setting>'));
    out.onlyVolume = [only.volume, only.mute, only.playMode, only.autoPlay, only.captions.Play];
    out.yesNo = ['Yes', 'yes', '', 'No'].map((v) => p(doc(`<Setting><Play><IsLoop>${v}</IsLoop></Play></Setting>`)).loop);
    out.playMode = ['StopAfterCurrent', 'Shuffle', 'shuffle', ''].map((v) => p(doc(`<Setting><Play><PlayMode>${v}</PlayMode></Play></Setting>`)).playMode);
    out.align = ['Left', 'Center', 'Centre', ''].map((v) => p(doc(`<Setting><Copyright><AlignHorz>${v}</AlignHorz></Copyright></Setting>`)).copyright.alignH);
    out.colors = ['0xcc0000', '#CC0000', '0xGG0000', '0x00FF'].map((v) => p(doc(`<Style><Color><Id>2</Id><Value>${v}</Value><Opacity>150</Opacity></Color><Color><Id>7</Id><Value>0x123456</Value></Color></Style>`)).colors[1]);
    out.sizes = [' 340 ', '75%', '%50', '', 'wide'].map((v) => p(doc(`<Setting><Size><Width>${v}</Width></Size></Setting>`)).width);
    out.numbers = ['12', '+7', '-3', '1.5', '99999999999', 'x'].map((v) => p(doc(`<Setting><Copyright><Margin>${v}</Margin></Copyright></Setting>`)).copyright.margin);
    out.cdata = p(doc('<Setting><Text><Title>\n\t\t<![CDATA[ Ünïcode & <b> ]]>\n\t</Title><Author></Author></Text></Setting>'));
    out.cdata = [out.cdata.title, out.cdata.author];
    out.items = p(doc('', `<Videos>${vid(5, 'Video\\b.flv')}<!-- c -->${vid(2, 'a.flv')}${vid(9, '')}${vid(2, 'a2.flv')}<Other/>${vid('x', 'http://h/v.mp4')}</Videos>`))
      .items.map((it) => `${it.url}${it.remote ? ' remote' : ''}`);
    out.notXml = (() => { try { p('<VideoPlayer><Player>'); return 'parsed'; } catch { return 'threw'; } })();
    out.otherRoot = p('<Other><Player><Setting><Sound><Volume>1</Volume></Sound></Setting></Player></Other>').volume;
    const seq = (n, mode, loop, from, steps, rnd = () => 0) => {
      const o = new PlayOrder(n, mode, loop, rnd);
      const r = [];
      let i = from;
      for (let k = 0; k < steps && i >= 0; k++) { i = o.following(i); r.push(i); }
      return r;
    };
    out.order = [seq(3, 'all', true, 0, 4), seq(3, 'all', false, 1, 3), seq(2, 'none', true, 1, 2), seq(2, 'none', false, 0, 2),
      seq(3, 'shuffle', false, 0, 4), seq(2, 'shuffle', true, 0, 3)];
    const o = new PlayOrder(3, 'shuffle', true, (n) => n - 1);
    out.steps = [o.step(2, 1), o.step(0, 1), o.step(0, -1), new PlayOrder(0, 'all', true).step(0, 1)];
    return out;
  });
  const expect = {
    onlyVolume: [80, false, 'all', true, 'Play'],
    yesNo: [true, false, true, false],
    playMode: ['none', 'shuffle', 'all', 'all'],
    align: [0, 1, 2, 2],
    colors: [{ rgb: 0xCC0000, alpha: 1 }, { rgb: 0x0000CC, alpha: 1 }, { rgb: 0x0000CC, alpha: 1 }, { rgb: 0x0000CC, alpha: 1 }],
    sizes: [{ value: 340, percent: false }, { value: 75, percent: true }, { value: 50, percent: true },
      { value: 100, percent: true }, { value: 100, percent: true }],
    numbers: [12, 7, 0, 5, 5, 5],
    cdata: [' Ünïcode & <b> ', ''],
    items: ['http://h/v.mp4 remote', 'a2.flv', 'Video/b.flv'], // by id: none (0), 2 (the later one), 5; no address: left out
    notXml: 'threw',
    otherRoot: 50,
    order: [[1, 2, 0, 1], [2, -1], [1, 1], [-1], [1, 2, -1], [1, 0, 1]],
    steps: [1, 2, 2, -1],
  };
  for (const [k, v] of Object.entries(expect)) {
    check(`settings reader / play order: ${k}`, JSON.stringify(results[k]) === JSON.stringify(v), `got ${JSON.stringify(results[k])}`);
  }
  await page.close();
}

// Every skin: it plays with picture and sound in its own look, a screen reader finds a clean
// player, and on a phone it fits with targets a finger can hit.
async function testSkin(browser, skin) {
  console.log(`skin ${skin}`);
  const [w, h] = skinSize(skin);
  const url = publish(`${skin}-play`, skin);
  const ctx = await browser.newContext({ deviceScaleFactor: 1 });
  const page = await open(ctx, url, { width: w, height: h + 40 });
  await waitFor(page, () => { const v = document.querySelector('.bv-video'); return v && v.currentTime > 0.4; });
  const a = await shotOf(page, '.bv-screen');
  await page.waitForTimeout(1200);
  const b = await shotOf(page, '.bv-screen');
  const share = lib.diffShare(a, b, 0, 0, a.width, a.height);
  const level = await videoSoundLevel(page);
  const st = await videoState(page);
  check('plays the first item\'s MP4 with changing frames and sound', /Video\/sample1\.mp4$/.test(st.src) && share > 0.05
    && level > 0.005, `src ${st.src}, changed ${share.toFixed(3)}, level ${level.toFixed(4)}`);

  const look = fs.readFileSync(path.join(templates, skin, 'videoplayer.css'), 'utf8');
  const place = /--bv-playlist:\s*(\w+)/.exec(look)[1];
  const scr = await boxOf(page, '.bv-screen'), list = await boxOf(page, '.bv-list');
  const where = { right: () => list && list.x >= scr.x + scr.width - 1, left: () => list && list.x + list.width <= scr.x + 1,
    bottom: () => list && list.y >= scr.y + scr.height - 1, overlay: () => !list }[place]();
  const rows = await page.locator('.bv-item').allInnerTexts();
  check(`the look's playlist (${place}) lists titles, comments and durations`, where && rows.length === 2
    && /Sample Video 1[\s\S]*Colour bars[\s\S]*0:05/.test(rows[0]), JSON.stringify({ scr, list, rows }));
  const bad = await axeViolations(page);
  check('axe-core finds no serious or critical violation', bad.length === 0, bad.join('; '));
  if (shots) {
    await page.mouse.move(w / 2, h / 2); // a bar laid over the video shows while the pointer is there
    await page.waitForTimeout(400);
    await page.screenshot({ path: path.join(shots, `web-${skin}-desktop.png`) });
  }
  await ctx.close();

  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  const p = await open(phone, url);
  await waitFor(p, () => document.querySelector('.bv-video')?.currentTime > 0.3);
  const fit = await p.evaluate(() => {
    const small = [...document.querySelectorAll('.bv button, .bv input')].filter((e) => e.offsetParent)
      .map((e) => [e.className, e.getBoundingClientRect()]).filter(([, r]) => r.width < 44 || r.height < 44)
      .map(([c, r]) => `${c} ${Math.round(r.width)}x${Math.round(r.height)}`);
    const scr = document.querySelector('.bv-screen').getBoundingClientRect();
    const list = document.querySelector('.bv-list').getBoundingClientRect();
    return { overflow: document.documentElement.scrollWidth - innerWidth, small, listBelow: list.top >= scr.bottom, width: scr.width };
  });
  check('at 390 px on a touch screen: no overflow, the playlist below, every target 44 px or more',
    fit.overflow <= 0 && fit.small.length === 0 && fit.listBelow && fit.width >= 380, JSON.stringify(fit));
  if (shots) await p.screenshot({ path: path.join(shots, `web-${skin}-phone.png`), fullPage: true });
  await phone.close();
}

// A still player (auto play off) with settings that show: colours, captions, time display,
// copyright corner and font, sound, size.
function stillEdit(xml) {
  let s = lib.setValue(xml, 'IsAutoPlay', 'No');
  s = lib.setValue(s, 'Volume', '30');
  s = lib.setValue(s, 'IsMute', 'Yes');
  s = lib.setValue(s, 'ShowElapseTime', 'No');
  s = lib.setValue(s, 'ShowRemainTime', 'Yes');
  s = lib.setValue(s, 'ShowFullScreen', 'No');
  s = lib.setColor(s, 1, '0xFF0000');
  s = lib.setColor(s, 3, '0x00FF00');
  s = lib.setSection(s, 'Message', 'COPYRIGHT TEST');
  s = lib.setValue(s, 'Opacity', '100');
  s = lib.setValue(s, 'AlignHorz', 'Left');
  s = lib.setValue(s, 'AlignVert', 'Top');
  s = s.replace(/(<CopyrightMessage>[\s\S]*?<Size>)\d+(<\/Size>)/, '$124$2');
  s = s.replace(/(<CopyrightMessage>[\s\S]*?<Color>)[^<]*(<\/Color>)/, '$10xFFFF00$2');
  s = s.replace(/(<CopyrightMessage>[\s\S]*?<Bold>)[^<]*(<\/Bold>)/, '$1Yes$2');
  for (const [k, v] of [['Play', 'Abspielen'], ['Next', 'Weiter'], ['Prev', 'Zurück'], ['Mute', 'Ton aus'],
    ['Progress', 'Fortschritt'], ['Volume', 'Lautstärke'], ['ClickToPlay', 'Hier klicken'], ['Playlist', 'Liste zeigen']]) {
    s = lib.setSection(s, k, v);
  }
  return s.replace(/(<Thumbs>\s*<!\[CDATA\[)[^\]]*(\]\]>)/g, '$1$2');
}

async function testSettings(browser, skin) {
  console.log(`settings (${skin})`);
  const ctx = await browser.newContext({ deviceScaleFactor: 1 });
  const page = await open(ctx, publish('settings', skin, { edit: stillEdit, size: [600, 300] }), { width: 800, height: 500 });
  await waitFor(page, () => window.brivoEvents.some((e) => e.name === 'clicktoplay'));
  await page.waitForTimeout(300);
  const st = await videoState(page);
  check('volume and mute reach the media element; auto play off waits', st.volume === 0.3 && st.muted && st.paused && st.ready === 0,
    JSON.stringify(st));
  const names = [];
  for (const [role, name] of [['button', 'Abspielen'], ['button', 'Weiter'], ['button', 'Zurück'], ['button', 'Ton aus'],
    ['slider', 'Fortschritt'], ['slider', 'Lautstärke'], ['button', 'Liste zeigen'], ['button', 'Hier klicken']]) {
    if (!await page.getByRole(role, { name, exact: true }).count()) names.push(`${role} ${name}`);
  }
  const noFull = await page.getByRole('button', { name: 'Full Screen' }).count();
  check('the caption texts are the controls\' accessible names; no full-screen button when switched off',
    names.length === 0 && noFull === 0, `missing: ${names.join(', ')}; full screen buttons ${noFull}`);
  const time = await page.locator('.bv-time').innerText();
  check('the time display shows remaining and total only', /^-0:05 \/ 0:05$/.test(time.trim()), time);

  const img = lib.readPng(await page.screenshot());
  const box = await boxOf(page, '.bv'), scr = await boxOf(page, '.bv-screen'), bar = await boxOf(page, '.bv-bar');
  const red = lib.countColor(img, 0xFF0000, 30, { x0: Math.round(bar.x), y0: Math.round(bar.y), w: Math.round(bar.width), h: Math.round(bar.height) });
  const green = lib.countColor(img, 0x00FF00, 30, { x0: Math.round(scr.x), y0: Math.round(scr.y), w: Math.round(scr.width), h: Math.round(scr.height) });
  const yellow = lib.countColor(img, 0xFFFF00, 60, { x0: Math.round(scr.x), y0: Math.round(scr.y), w: 200, h: 40 });
  check('the colours paint the bar and the screen; the copyright label sits at the top left in its font colour',
    red > bar.width * bar.height * 0.5 && green > scr.width * scr.height * 0.5 && yellow > 100,
    `red ${red}, green ${green}, yellow ${yellow}`);
  check('a pixel size sets the box and its proportions', Math.round(box.width) === 600 && Math.round(box.height) === 300,
    JSON.stringify(box));
  await ctx.close();

  const once = await browser.newContext();
  const p = await open(once, publish('stop-after', skin, {
    edit: (xml) => lib.setValue(lib.setValue(xml, 'PlayMode', 'StopAfterCurrent'), 'IsLoop', 'No') }));
  await waitFor(p, () => window.brivoEvents.some((e) => e.name === 'finished'), 15000);
  await p.waitForTimeout(500);
  const ev = await events(p);
  const replay = await p.getByRole('button', { name: 'Replay' }).count();
  check('StopAfterCurrent without repeat stops after the first video and offers Replay', /^ready:-1 play:0 (pause:0 )?end:0 finished:0$/.test(ev)
    && replay === 1, `${ev}; replay ${replay}`);
  await once.close();
}

// The keys of the Flash movie plus Home and End, and the playlist moving on to the second MP4.
async function testKeysAndPlaylist(browser, skin) {
  console.log(`keys and playlist (${skin})`);
  const ctx = await browser.newContext();
  const page = await open(ctx, publish('keys', skin));
  await waitFor(page, () => document.querySelector('.bv-video')?.currentTime > 0.3);
  await page.locator('.bv-screen').click({ position: { x: 5, y: 60 } }); // pauses, and takes the focus
  const afterClick = await videoState(page);
  await page.keyboard.press(' ');
  await page.waitForTimeout(300);
  const afterSpace = await videoState(page);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('m');
  const sound = await videoState(page);
  await page.keyboard.press('n');
  await page.waitForTimeout(400);
  const next = await videoState(page);
  await page.keyboard.press('p');
  await page.waitForTimeout(400);
  const back = await videoState(page);
  // End seeks to the end of the video, which then ends: the next item follows.
  await page.keyboard.press('End');
  const ended = await waitFor(page, () => window.brivoEvents.filter((e) => e.name === 'end' && e.index === 0).length, 3000);
  await page.waitForTimeout(500);
  await page.keyboard.press('Home');
  await page.waitForTimeout(300);
  const home = await videoState(page);
  await page.keyboard.press('f');
  await page.waitForTimeout(300);
  const full = await page.evaluate(() => document.fullscreenElement?.className);
  check('click pauses; Space plays; Down lowers the volume; M mutes', afterClick.paused && !afterSpace.paused
    && Math.abs(sound.volume - 0.4) < 1e-6 && sound.muted, JSON.stringify({ afterClick, afterSpace, sound }));
  check('N and P move through the playlist; End and Home seek; F goes full screen', /sample2\.mp4$/.test(next.src)
    && /sample1\.mp4$/.test(back.src) && ended === 1 && /sample2\.mp4$/.test(home.src) && home.t < 0.5 && full === 'bv',
  JSON.stringify({ next, back, ended, home, full }));
  await page.evaluate(() => document.exitFullscreen());
  await page.close();

  const order = await open(ctx, publish('order', skin));
  const second = await waitFor(order, () => window.brivoEvents.find((e) => e.name === 'play' && e.index === 1), 15000);
  const st = await waitFor(order, () => { const v = document.querySelector('.bv-video'); return v.currentTime > 0.3 && v.currentSrc; }, 5000);
  const current = await order.locator('.bv-item[aria-current]').innerText();
  check('when the first video ends the playlist plays the second video\'s MP4 and marks it', !!second
    && /Video\/sample2\.mp4$/.test(st) && /Sample Video 2/.test(current), `${st}; ${current}`);
  await ctx.close();
}

// A visitor's browser: sound only after a click. Read quietly (see lib.quietReader).
async function testAutoplayPolicy(visitor, skin) {
  console.log(`a visitor's autoplay policy (${skin})`);
  const ctx = await visitor.newContext();
  const page = await open(ctx, publish('muted-autoplay', skin));
  const read = await lib.quietReader(page);
  const st = await waitFor(page, `(() => { const v = document.querySelector('.bv-video');
    return v && v.currentTime > 0.3 && { muted: v.muted, paused: v.paused }; })()`, 10000, read);
  const unmute = page.getByRole('button', { name: 'Mute', pressed: true }).first();
  const offered = await unmute.isVisible();
  await unmute.click();
  await page.waitForTimeout(400);
  const after = await read('(() => { const v = document.querySelector(".bv-video"); return { muted: v.muted, paused: v.paused }; })()');
  check('auto play starts muted with an evident unmute button, which brings the sound without stopping',
    st && st.muted && !st.paused && offered && !after.muted && !after.paused, JSON.stringify({ st, offered, after }));
  await page.close();

  const still = await open(ctx, publish('one-click', skin, { edit: (xml) => lib.setValue(xml, 'IsAutoPlay', 'No') }));
  const r2 = await lib.quietReader(still);
  await waitFor(still, 'window.brivoEvents.some((e) => e.name === "clicktoplay")', 10000, r2);
  await still.getByRole('button', { name: 'Click To Play' }).click();
  const playing = await waitFor(still, `(() => { const v = document.querySelector('.bv-video');
    return v.currentTime > 0.3 && { muted: v.muted, paused: v.paused }; })()`, 8000, r2);
  check('one click on Click To Play starts the video with sound', playing && !playing.muted && !playing.paused, JSON.stringify(playing));
  await ctx.close();
}

// Damaged settings, missing files and failing addresses: the player still shows and plays.
async function testBadInput(browser, skin) {
  console.log(`bad input (${skin})`);
  const ctx = await browser.newContext();
  const garbage = (xml) => {
    let s = lib.setValue(xml, 'Volume', 'loud');
    s = lib.setValue(s, 'Width', 'wide');
    s = lib.setValue(s, 'PlayMode', 'shuffle');
    s = lib.setValue(s, 'IsAutoPlay', '');
    s = lib.setColor(s, 1, '#12');
    s = s.replace(/<Caption>[\s\S]*<\/Caption>/, '<Caption><Play/></Caption>');
    return s.replace(/<Time>5<\/Time>/, '<Time>-x</Time>');
  };
  const page = await open(ctx, publish('garbage', skin, { edit: garbage }));
  await waitFor(page, () => document.querySelector('.bv-video')?.currentTime > 0.3);
  const st = await videoState(page);
  const prev = await page.getByRole('button', { name: 'Previous Video' }).count();
  check('garbage values play with their defaults', st.volume === 0.5 && !st.paused && prev === 1, JSON.stringify(st));
  await page.close();

  for (const [what, write] of [['not XML', (dir) => fs.writeFileSync(path.join(dir, 'zembra', 'videoplayer.xml'), '<VideoPlayer><Player>')],
    ['missing', (dir) => fs.rmSync(path.join(dir, 'zembra', 'videoplayer.xml'))]]) {
    const p = await open(ctx, publish(`settings-${what.replace(' ', '-')}`, skin, { after: write }));
    const ev = await waitFor(p, () => window.brivoEvents.find((e) => e.name === 'settingserror'));
    const shown = await p.locator('.bv-bar').isVisible() && await p.locator('.bv').innerText();
    check(`a settings file that is ${what} still shows a player with the default texts`, !!ev && /My Flash Video Player/.test(shown), shown);
    await p.close();
  }

  const dead = await lib.serve({});
  const deadUrl = `${dead.url}/gone.mp4`;
  await dead.close();
  const list = await open(ctx, publish('broken-items', skin, {
    edit: (xml, items) => lib.setValue(lib.setVideos(xml, [
      { ...items[0], title: 'remote', url: `${srv.url}/remote/sample1.mp4`, remote: true },
      { ...items[0], title: 'missing', url: 'Video/missing.flv' },
      { ...items[0], title: 'dead server', url: deadUrl, remote: true },
      { ...items[1], title: 'local' }]), 'IsLoop', 'No') }));
  await waitFor(list, () => window.brivoEvents.some((e) => e.name === 'finished'), 40000);
  const ev = await events(list);
  const marked = await list.locator('.bv-item.bv-failed').allInnerTexts();
  check('a remote item plays; a missing video and a dead address show the VideoError caption and the playlist goes on',
    /play:0 end:0 play:1 error:1 play:2 error:2 play:3 end:3 finished:3$/.test(ev) && marked.length === 2
    && marked.every((t) => /FLV Error/.test(t)), `${ev}; ${JSON.stringify(marked)}`);
  await ctx.close();
}

// WebAssembly off, and a page opened from disk that carries its settings inline.
async function testWithoutExtras(skin) {
  console.log(`without WebAssembly, and from disk (${skin})`);
  // The page's security policy forbids WebAssembly, as a browser or site that blocks it does.
  const browser = await lib.launch();
  const page = await open(await browser.newContext(), publish('no-wasm', skin, {
    page: (o) => lib.webPage({ ...o, head: '\n<meta http-equiv="Content-Security-Policy" content="script-src \'self\'">' }) }));
  const playing = await waitFor(page, () => document.querySelector('.bv-video')?.currentTime > 0.5);
  const blocked = await page.evaluate(() => WebAssembly.compile(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0])).then(() => false, () => true));
  check('plays where WebAssembly is blocked', playing === true && blocked, `playing ${playing}, blocked ${blocked}`);
  await browser.close();

  const dir = path.join(root, 'from-disk');
  publish('from-disk', skin, { edit: (xml) => lib.setSection(xml, 'Title', 'A </script> title') });
  const xml = fs.readFileSync(path.join(dir, 'zembra', 'videoplayer.xml'), 'utf8');
  const html = fs.readFileSync(path.join(dir, 'videoplayer.htm'), 'utf8').replace('></div>',
    `><script type="application/xml">${xml.replace(/<\/script/gi, '<\\/script')}</script></div>`);
  fs.writeFileSync(path.join(dir, 'videoplayer.htm'), html);
  const disk = await lib.launch();
  const p = await open(await disk.newContext(), `file://${dir}/videoplayer.htm`);
  const ok = await waitFor(p, () => document.querySelector('.bv-video')?.currentTime > 0.5
    && document.querySelectorAll('.bv-item').length === 2 && document.querySelector('.bv').getAttribute('aria-label'));
  check('opened from disk, a page with its settings inline plays', ok === 'A </script> title', String(ok));
  await disk.close();
}

// Small, and nothing fetched before the first frame that the first frame does not need.
async function testLight(browser, skin) {
  console.log(`light (${skin})`);
  const gz = ['player.js', 'player.css'].reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(path.join(webDir, f)), { level: 9 }).length, 0);
  check('the player\'s script and style sheet weigh at most 40 KB gzipped', gz <= 40 * 1024, `${gz} bytes`);
  const url = publish('light', skin);
  const ctx = await browser.newContext();
  const page = await open(ctx, url);
  await waitFor(page, () => window.firstFrameAt && [...document.querySelectorAll('.bv-thumb')].every((i) => i.complete && i.naturalWidth > 0));
  const { before, after, poster } = await page.evaluate(() => {
    const rel = (e) => new URL(e.name).pathname.replace(/^\/pub\/light\//, '');
    const all = performance.getEntriesByType('resource');
    return { before: all.filter((e) => e.startTime < window.firstFrameAt).map(rel),
      after: all.filter((e) => e.startTime >= window.firstFrameAt).map(rel), poster: document.querySelector('.bv-video').poster };
  });
  const allowed = ['zembra/html5/player.css', 'zembra/videoplayer.css', 'zembra/html5/player.js', 'zembra/videoplayer.xml',
    'zembra/Video_Thumb/sample1.jpg', 'zembra/Video/sample1.mp4'];
  check('before the first frame only the player, its settings, the poster and the video are fetched; the poster is the first thumbnail',
    before.every((r) => allowed.includes(r)) && /Video_Thumb\/sample1\.jpg$/.test(poster),
    `before: ${before.join(', ')}; poster ${poster}`);
  check('the playlist\'s other thumbnails follow the first frame', after.includes('zembra/Video_Thumb/sample2.jpg'), after.join(', '));
  await ctx.close();
}

(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'brivo-web-test-'));
  renditions = lib.makeRenditions(common, path.join(root, 'mp4'));
  const remote = path.join(root, 'remote');
  fs.mkdirSync(remote);
  for (const f of Object.values(renditions)) fs.copyFileSync(f, path.join(remote, path.basename(f)));
  srv = await lib.serve({ '/pub/': root, '/remote/': remote, '/src/': path.join(__dirname, '..', '..', 'player', 'html5', 'src') });
  const browser = await lib.launch();
  const visitor = await lib.launch({ visitor: true });
  try {
    await testReaderRules(browser);
    for (const skin of skins) await testSkin(browser, skin);
    if (skins.length) {
      const skin = skins[0];
      await testSettings(browser, skin);
      await testKeysAndPlaylist(browser, skin);
      await testAutoplayPolicy(visitor, skin);
      await testBadInput(browser, skin);
      await testLight(browser, skin);
      await testWithoutExtras(skin);
    }
  } finally {
    await visitor.close();
    await browser.close();
    await srv.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
  t.finish();
})().catch((e) => { console.error(e); process.exit(1); });
