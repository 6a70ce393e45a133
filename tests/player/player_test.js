'use strict';
// Real-browser test of the player movies: each skin is published with the sample videos,
// served on 127.0.0.1 and played by the runtime in headless Chromium.
//   node player_test.js <bin folder of the build> [skin ...]
// Skips (exit 0) only when no Chromium is installed.
const fs = require('fs');
const os = require('os');
const path = require('path');
const lib = require('./lib.js');

const t = lib.testScript({ needs: ['Templates', 'Files/Common', 'Files/Publish/ruffle/ruffle.js', 'Files/MiniPlayer.swf'],
  skinFile: 'videoplayer.swf' });
const { bin, templates, common, skins, check, skinSize } = t;
const runtime = path.join(bin, 'Files', 'Publish', 'ruffle');

async function waitEvent(page, pred, timeout, read) {
  const t0 = Date.now();
  while (Date.now() - t0 < timeout) {
    const ev = read ? await read('window.brivoEvents || []') : await page.evaluate(() => window.brivoEvents || []);
    const hit = ev.find(pred);
    if (hit) return hit;
    await page.waitForTimeout(100);
  }
  return null;
}

async function open(ctx, srv, root, name, opts) {
  const dir = path.join(root, name);
  const [w, h] = opts.size;
  lib.publishSkin({ skinDir: opts.skinDir, commonDir: common, runtimeUrl: '/ruffle', outDir: dir,
    width: w, height: h, edit: opts.edit, flashvars: opts.flashvars });
  if (opts.after) opts.after(dir);
  const page = await ctx.newPage();
  await page.setViewportSize({ width: w, height: h });
  page.on('pageerror', (e) => console.log(`  page error: ${e.message}`));
  await page.goto(`${srv.url}/pub/${name}/${opts.page || 'videoplayer.htm'}`);
  return page;
}

async function shot(page) {
  return lib.readPng(await page.screenshot());
}

function bbox(img, rgb, tol) {
  let x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1, n = 0;
  const r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  for (let y = 0; y < img.height; y++) {
    for (let x = 0; x < img.width; x++) {
      const i = (y * img.width + x) * 4;
      if (Math.abs(img.data[i] - r) + Math.abs(img.data[i + 1] - g) + Math.abs(img.data[i + 2] - b) <= tol) {
        n++; x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
      }
    }
  }
  return { n, x0, y0, x1, y1 };
}

// A still page: auto play off, no thumbnails (so the screen is the plain screen colour),
// a loud bar colour, a pure green screen and a large copyright label in a colour no skin uses.
function stillEdit({ clickToPlay, primary, halign, valign }) {
  return (xml) => {
    let s = lib.setValue(xml, 'IsAutoPlay', 'No');
    s = lib.setValue(s, 'ShowClickToPlay', clickToPlay ? 'Yes' : 'No');
    // No title strip over the screen either: the picture must show the plain screen colour.
    s = lib.setSection(s, 'Title', '');
    s = lib.setSection(s, 'Author', '');
    s = lib.setColor(s, 1, primary);
    s = lib.setColor(s, 3, '0x00FF00');
    s = s.replace(/(<Color>\s*<Id>3<\/Id>[\s\S]*?<Opacity>)\d+(<\/Opacity>)/, '$1100$2');
    s = s.replace(/(<Color>\s*<Id>1<\/Id>[\s\S]*?<Opacity>)\d+(<\/Opacity>)/, '$1100$2');
    s = lib.setValue(s, 'Enable', 'Yes');
    s = lib.setSection(s, 'Message', 'COPYRIGHT TEST');
    s = lib.setValue(s, 'Opacity', '100');
    s = lib.setValue(s, 'AlignHorz', halign);
    s = lib.setValue(s, 'AlignVert', valign);
    s = lib.setValue(s, 'Margin', '6');
    s = s.replace(/(<CopyrightMessage>[\s\S]*?<Size>)\d+(<\/Size>)/, '$122$2');
    s = s.replace(/(<CopyrightMessage>[\s\S]*?<Color>)[^<]*(<\/Color>)/, '$10xFFFF00$2');
    s = s.replace(/(<CopyrightMessage>[\s\S]*?<Bold>)[^<]*(<\/Bold>)/, '$1Yes$2');
    s = s.replace(/(<Thumbs>\s*<!\[CDATA\[)[^\]]*(\]\]>)/g, '$1$2');
    return s;
  };
}

async function testSkin(ctx, srv, root, skin) {
  console.log(`skin ${skin}`);
  const skinDir = path.join(templates, skin);
  const size = skinSize(skin);

  // 1. Published as it is: it plays, lists the items and goes on to the next video.
  const page = await open(ctx, srv, root, `${skin}-play`, { skinDir, size });
  const ready = await waitEvent(page, (e) => e[0] === 'ready', 15000);
  check('the movie reads videoplayer.xml and lists the two sample videos', ready && ready[1] === 2, JSON.stringify(ready));
  const first = await waitEvent(page, (e) => e[0] === 'play' && e[1] === 0, 5000);
  check('auto play starts the first video', !!first);
  await page.waitForTimeout(600);
  const a = await shot(page);
  await page.waitForTimeout(1800);
  const b = await shot(page);
  const share = lib.diffShare(a, b, 0, 0, a.width, a.height);
  check('the video area changes while playing', share > 0.05, `changed share ${share.toFixed(3)}`);
  const second = await waitEvent(page, (e) => e[0] === 'play' && e[1] === 1, 15000);
  const ended = await page.evaluate(() => window.brivoEvents.find((e) => e[0] === 'end' && e[1] === 0));
  check('the next video starts when the first ends', !!second && !!ended);
  // Keyboard: N goes to the next item (wrapping round to the first).
  await page.mouse.move(5, 5);
  await page.locator('#player').focus().catch(() => {});
  await page.keyboard.press('n');
  const byKey = await waitEvent(page, (e) => e[0] === 'play' && e[1] === 0 && e[3] > second[3], 3000);
  check('the N key plays the next item', !!byKey);
  await page.keyboard.press('m');
  const mute = await waitEvent(page, (e) => e[0] === 'mute' && e[1] === true, 2000);
  await page.keyboard.press(' ');
  const pause = await waitEvent(page, (e) => e[0] === 'pause', 2000);
  check('M mutes and Space pauses', !!mute && !!pause);
  await page.close();

  // 2. Auto play off: the Click To Play caption, a red bar, the label at the top left.
  const still = await open(ctx, srv, root, `${skin}-still-a`, { skinDir, size,
    edit: stillEdit({ clickToPlay: true, primary: '0xFF0000', halign: 'Left', valign: 'Top' }) });
  const ctp = await waitEvent(still, (e) => e[0] === 'clicktoplay', 15000);
  check('auto play off shows the Click To Play caption', ctp && ctp[1] === 'Click To Play', JSON.stringify(ctp));
  await still.waitForTimeout(800);
  const s1 = await shot(still);
  const playedAnyway = await still.evaluate(() => window.brivoEvents.some((e) => e[0] === 'play'));
  check('auto play off does not start playback', !playedAnyway);
  await still.close();

  const still2 = await open(ctx, srv, root, `${skin}-still-b`, { skinDir, size,
    edit: stillEdit({ clickToPlay: false, primary: '0xFF00FF', halign: 'Right', valign: 'Bottom' }) });
  await waitEvent(still2, (e) => e[0] === 'clicktoplay', 15000);
  await still2.waitForTimeout(800);
  const s2 = await shot(still2);
  await still2.close();

  const red1 = lib.countColor(s1, 0xFF0000), red2 = lib.countColor(s2, 0xFF0000);
  const mag1 = lib.countColor(s1, 0xFF00FF), mag2 = lib.countColor(s2, 0xFF00FF);
  check('the primary colour paints the control bar', red1 > 2000 && mag2 > 2000 && red2 < 50 && mag1 < 50,
    `red ${red1}/${red2} magenta ${mag1}/${mag2}`);

  // The video area is where the screen colour is.
  const scr = bbox(s1, 0x00FF00, 40), scr2 = bbox(s2, 0x00FF00, 40);
  const sw = scr.x1 - scr.x0, sh = scr.y1 - scr.y0;
  check('the screen background colour fills the video area', scr.n > s1.width * s1.height * 0.15
    && scr2.x0 === scr.x0 && scr2.y1 === scr.y1, `screen ${JSON.stringify(scr)} then ${JSON.stringify(scr2)}`);
  const y1 = bbox(s1, 0xFFFF00, 60), y2 = bbox(s2, 0xFFFF00, 60);
  check('the copyright label appears at the top left of the video', y1.n > 30
    && y1.x0 >= scr.x0 && y1.x0 < scr.x0 + 20 && y1.y0 >= scr.y0 && y1.y0 < scr.y0 + 20,
  `label ${JSON.stringify(y1)} screen ${JSON.stringify(scr)}`);
  // At the bottom right the label keeps clear of a bar laid over the video.
  check('the copyright label moves to the bottom right when asked', y2.n > 30
    && y2.x1 <= scr.x1 && y2.x1 > scr.x1 - 20 && y2.y1 <= scr.y1 && y2.y1 > scr.y1 - 60,
  `label ${JSON.stringify(y2)} screen ${JSON.stringify(scr)}`);

  // The centred play sign and caption: there with ShowClickToPlay only.
  const region = { x0: scr.x0 + Math.floor(sw / 2) - 90, y0: scr.y0 + Math.floor(sh / 2) - 40, w: 180, h: 90 };
  const white1 = lib.countColor(s1, 0xFFFFFF, 60, region);
  const white2 = lib.countColor(s2, 0xFFFFFF, 60, region);
  check('the Click To Play caption is drawn only when ShowClickToPlay is on', white1 > 40 && white2 < 10,
    `white ${white1}/${white2}`);
  return { s1 };
}

// Remote and missing items, the end of a playlist without repeat, and stop-after-current.
async function testPlaylistRules(ctx, srv, root, skin) {
  console.log(`playlist rules (${skin})`);
  const skinDir = path.join(templates, skin);
  const size = skinSize(skin);
  const page = await open(ctx, srv, root, 'rules-all', { skinDir, size,
    edit: (xml, items) => {
      let s = lib.setVideos(xml, [
        { ...items[0], title: 'remote', url: `${srv.url}/remote/sample1.flv`, remote: true },
        { ...items[0], title: 'missing', url: 'Video/missing.flv' },
        { ...items[1], title: 'local' }]);
      s = lib.setValue(s, 'IsLoop', 'No');
      return s;
    } });
  const finished = await waitEvent(page, (e) => e[0] === 'finished', 30000);
  const ev = await page.evaluate(() => window.brivoEvents.map((e) => `${e[0]}:${e[1]}`).join(' '));
  check('remote item, missing item (error, then on) and local item play in order; no repeat stops at the end',
    !!finished && /play:0 end:0 play:1 error:1 play:2 end:2 finished:2$/.test(ev), ev);
  await page.close();

  const once = await open(ctx, srv, root, 'rules-stop', { skinDir, size,
    edit: (xml) => lib.setValue(lib.setValue(xml, 'PlayMode', 'StopAfterCurrent'), 'IsLoop', 'No') });
  const done = await waitEvent(once, (e) => e[0] === 'finished', 15000);
  await once.waitForTimeout(1000);
  const ev2 = await once.evaluate(() => window.brivoEvents.map((e) => `${e[0]}:${e[1]}`).join(' '));
  check('StopAfterCurrent stops after the first video', !!done && !/play:1/.test(ev2), ev2);
  await once.close();

  // The settings file may be named in FlashVars, but only as a path beside the movie.
  const named = await open(ctx, srv, root, 'rules-xml', { skinDir, size,
    flashvars: 'onevent=brivoEvent&amp;xml=other.xml',
    after: (dir) => fs.writeFileSync(path.join(dir, 'zembra', 'other.xml'), lib.setSection(
      fs.readFileSync(path.join(dir, 'zembra', 'videoplayer.xml'), 'utf8'), 'Title', 'Other Settings')) });
  const other = await waitEvent(named, (e) => e[0] === 'ready', 15000);
  await named.close();
  const foreign = await open(ctx, srv, root, 'rules-foreign', { skinDir, size,
    flashvars: `onevent=brivoEvent&amp;xml=${srv.url}/pub/rules-xml/zembra/other.xml` });
  const own = await waitEvent(foreign, (e) => e[0] === 'ready', 15000);
  await foreign.close();
  check('FlashVars xml names another settings file beside the movie, never one elsewhere',
    other && other[2] === 'Other Settings' && own && own[2] !== 'Other Settings', `${JSON.stringify(other)} ${JSON.stringify(own)}`);

  const shuffle = await open(ctx, srv, root, 'rules-shuffle', { skinDir, size,
    edit: (xml) => lib.setValue(lib.setValue(xml, 'PlayMode', 'Shuffle'), 'IsLoop', 'No') });
  const over = await waitEvent(shuffle, (e) => e[0] === 'finished', 25000);
  const plays = await shuffle.evaluate(() => window.brivoEvents.filter((e) => e[0] === 'play').map((e) => e[1]));
  check('Shuffle without repeat plays every item once, then stops', !!over && plays.length === 2
    && new Set(plays).size === 2, JSON.stringify(plays));
  await shuffle.close();
}

// The label's rhythm (shown for Duration seconds every Interval seconds) and a logo in its place.
async function testCopyrightRhythmAndLogo(ctx, srv, root, skin) {
  console.log(`copyright rhythm and logo (${skin})`);
  const skinDir = path.join(templates, skin);
  const size = skinSize(skin);
  const still = stillEdit({ clickToPlay: false, primary: '0xFF0000', halign: 'Left', valign: 'Top' });
  const page = await open(ctx, srv, root, 'rhythm', { skinDir, size,
    edit: (xml) => {
      let s = still(xml);
      s = lib.setValue(s, 'ShowBetweenIntervals', 'Yes');
      s = lib.setValue(s, 'Interval', '1');
      return lib.setValue(s, 'Duration', '1');
    } });
  await waitEvent(page, (e) => e[0] === 'ready', 15000);
  let shown = 0, hidden = 0;
  for (let i = 0; i < 16; i++) {
    const img = await shot(page);
    if (lib.countColor(img, 0xFFFF00, 60) > 30) shown++; else hidden++;
    await page.waitForTimeout(200);
  }
  check('with ShowBetweenIntervals the label comes and goes', shown >= 3 && hidden >= 3, `shown ${shown}, hidden ${hidden}`);
  await page.close();

  const logo = await open(ctx, srv, root, 'logo', { skinDir, size,
    edit: (xml) => lib.setSection(still(xml), 'Logo', 'Video_Thumb/sample2.jpg') });
  await waitEvent(logo, (e) => e[0] === 'ready', 15000);
  await logo.waitForTimeout(1500);
  const img = await shot(logo);
  const scr = bbox(img, 0x00FF00, 40);
  // The logo (a 120x90 picture) covers the screen colour at the top left; no text label is drawn.
  const covered = 120 * 90 - lib.countColor(img, 0x00FF00, 40, { x0: scr.x0 + 8, y0: scr.y0 + 8, w: 120, h: 90 });
  check('a logo takes the place of the label', covered > 120 * 90 * 0.9 && lib.countColor(img, 0xFFFF00, 60) < 30,
    `covered ${covered}`);
  await logo.close();
}

// Volume and mute change what the visitor hears (the level of the page's sound output, not the
// slider), and under a visitor's autoplay policy one click starts playback with sound.
async function testSoundAndOneClick(browser, visitorBrowser, srv, root, skin) {
  console.log(`sound and one click (${skin})`);
  const skinDir = path.join(templates, skin);
  const size = skinSize(skin);
  const ctx = await browser.newContext();
  await ctx.addInitScript(lib.LEVEL_METER);
  const levels = {};
  for (const vol of [100, 25]) {
    const page = await open(ctx, srv, root, `sound-${vol}`, { skinDir, size, edit: (xml) => lib.setValue(xml, 'Volume', vol) });
    await waitEvent(page, (e) => e[0] === 'play', 15000);
    await page.waitForTimeout(1200);
    levels[vol] = await lib.soundLevel(page);
    if (vol === 100) {
      await page.locator('#player').focus();
      await page.keyboard.press('m');
      await page.waitForTimeout(500);
      levels.muted = await lib.soundLevel(page);
    }
    await page.close();
  }
  await ctx.close();
  const ratio = levels[25] / levels[100];
  check('the volume setting and the M key set the level of the sound', levels[100] > 0.005
    && ratio > 0.15 && ratio < 0.4 && levels.muted < levels[100] * 0.05, JSON.stringify(levels));

  const vctx = await visitorBrowser.newContext();
  await vctx.addInitScript(lib.LEVEL_METER);
  const still = await open(vctx, srv, root, 'click-once', { skinDir, size, edit: (xml) => lib.setValue(xml, 'IsAutoPlay', 'No') });
  let read = await lib.quietReader(still);
  await waitEvent(still, (e) => e[0] === 'clicktoplay', 15000, read);
  await still.mouse.click(Math.round(size[0] * 0.3), Math.round(size[1] * 0.5));
  const played = await waitEvent(still, (e) => e[0] === 'play', 3000, read);
  await still.waitForTimeout(1200);
  const heard = await lib.soundLevel(still, { read });
  check('one click on Click To Play starts the video with sound', !!played && heard > 0.005, `level ${heard}`);
  await still.close();

  const auto = await open(vctx, srv, root, 'click-unmute', { skinDir, size });
  read = await lib.quietReader(auto);
  await waitEvent(auto, (e) => e[0] === 'play', 15000, read);
  await auto.waitForTimeout(1000);
  const silent = await lib.soundLevel(auto, { n: 5, read });
  await auto.mouse.click(Math.round(size[0] * 0.3), Math.round(size[1] * 0.5));
  await auto.waitForTimeout(1200);
  const after = await lib.soundLevel(auto, { read });
  const ev = await read('window.brivoEvents.map((e) => e[0]).join(" ")');
  check('auto play waits silent for a click, which brings the sound and keeps the video running',
    silent === 0 && after > 0.005 && /unmute/.test(ev) && !/pause/.test(ev), `levels ${silent} then ${after}; ${ev}`);
  await auto.close();
  await vctx.close();
}

// The single-video preview hands the variables in the movie's address, the side panel in
// FlashVars; both must reach the movie.
async function testMiniPlayer(ctx, srv, root) {
  console.log('MiniPlayer.swf');
  const dir = path.join(root, 'mini');
  fs.mkdirSync(dir, { recursive: true });
  fs.copyFileSync(path.join(bin, 'Files', 'MiniPlayer.swf'), path.join(dir, 'MiniPlayer.swf'));
  fs.copyFileSync(path.join(common, 'sample2.flv'), path.join(dir, 'clip one.flv'));
  const head = `<!DOCTYPE html><html><head><meta charset="utf-8">
<script>window.RufflePlayer={config:{autoplay:'on',unmuteOverlay:'hidden',splashScreen:false,preferredRenderer:'canvas',letterbox:'off'}};</script>
<script src="/ruffle/ruffle.js"></script><style>body{margin:0}</style></head><body>`;
  const pages = {
    'by FlashVars': `${head}<object type="application/x-shockwave-flash" data="MiniPlayer.swf" width="320" height="240">
<param name="movie" value="MiniPlayer.swf"><param name="flashvars" value="videopath=clip one.flv&amp;width=320&amp;height=240">
</object></body></html>`,
    'in the movie address': `${head}<object type="application/x-shockwave-flash" data="MiniPlayer.swf?videopath=clip one.flv&amp;width=320&amp;height=240" width="320" height="240">
<param name="movie" value="MiniPlayer.swf?videopath=clip one.flv&amp;width=320&amp;height=240">
</object></body></html>`,
  };
  let n = 0;
  for (const [how, html] of Object.entries(pages)) {
    const file = `VideoItem${n++}.htm`;
    fs.writeFileSync(path.join(dir, file), html);
    const page = await ctx.newPage();
    await page.setViewportSize({ width: 320, height: 240 });
    await page.goto(`${srv.url}/pub/mini/${file}`);
    // Wait for the title card (dark red), then for the picture after it.
    let a = null;
    for (let i = 0; i < 80 && !a; i++) {
      const img = await shot(page);
      if (lib.countColor(img, 0x6a040f, 40) > 20000) a = img;
      else await page.waitForTimeout(100);
    }
    a = a || await shot(page);
    await page.waitForTimeout(2500);
    const b = await shot(page);
    const cardA = lib.countColor(a, 0x6a040f, 40), cardB = lib.countColor(b, 0x6a040f, 40);
    check(`the mini player plays the video named by videopath ${how}`,
      cardA > 20000 && lib.diffShare(a, b, 0, 0, 320, 240) > 0.3, `card pixels ${cardA} then ${cardB}`);
    await page.close();
  }
}

(async () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'brivo-player-test-'));
  const srv = await lib.serve({ '/ruffle/': runtime, '/pub/': root, '/remote/': common });
  const browser = await lib.launch();
  const visitorBrowser = await lib.launch({ visitor: true });
  const ctx = await browser.newContext();
  try {
    for (const skin of skins) await testSkin(ctx, srv, root, skin);
    if (skins.length) {
      await testPlaylistRules(ctx, srv, root, skins[0]);
      await testCopyrightRhythmAndLogo(ctx, srv, root, skins[0]);
      await testSoundAndOneClick(browser, visitorBrowser, srv, root, skins[0]);
    }
    await testMiniPlayer(ctx, srv, root);
  } finally {
    await visitorBrowser.close();
    await browser.close();
    await srv.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
  t.finish();
})().catch((e) => { console.error(e); process.exit(1); });
