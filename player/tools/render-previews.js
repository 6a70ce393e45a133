'use strict';
// Renders the preview pictures of every skin from the real player: each skin is published
// with the sample videos, played in headless Chromium and photographed mid-video. Writes
//   data/Templates/<PlayerId>/videoplayer.jpg    large preview (skin gallery), 400 px wide
//   data/Templates/<PlayerId>/videoplayer_s.bmp  small preview (skin lists), 120 px wide
//   docs/screenshots/<PlayerId>.png              the player at its natural size
// Usage (after a build): player/tools/render-previews.sh [build folder]
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const lib = require('../../tests/player/lib.js');

const repo = path.resolve(__dirname, '..', '..');
const bin = path.resolve(process.argv[2]);
const templates = path.join(bin, 'Templates');

(async () => {
  if (!lib.findChromium()) throw new Error('Chromium is needed');
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'brivo-previews-'));
  const srv = await lib.serve({ '/ruffle/': path.join(bin, 'Files', 'Publish', 'ruffle'), '/pub/': root });
  const browser = await lib.launch();
  fs.mkdirSync(path.join(repo, 'docs', 'screenshots'), { recursive: true });
  try {
    for (const skin of fs.readdirSync(templates).sort()) {
      const skinDir = path.join(templates, skin);
      if (!fs.existsSync(path.join(skinDir, 'videoplayer.swf'))) continue;
      const xml = fs.readFileSync(path.join(skinDir, 'videoplayer.xml'), 'utf8');
      const w = Number(xml.match(/<PlayerWidth>(\d+)</)[1]);
      const h = Number(xml.match(/<PlayerHeight>(\d+)</)[1]);
      lib.publishSkin({ skinDir, commonDir: path.join(bin, 'Files', 'Common'), runtimeUrl: '/ruffle',
        outDir: path.join(root, skin), width: w, height: h });
      const page = await browser.newPage({ viewport: { width: w, height: h } });
      await page.goto(`${srv.url}/pub/${skin}/videoplayer.htm`);
      // Mid-way through the first video, past its title card, with the bar shown.
      await page.waitForFunction(() => (window.brivoEvents || []).some((e) => e[0] === 'play'), null, { timeout: 15000 });
      await page.waitForTimeout(2600);
      await page.mouse.move(w / 2, h / 3);
      await page.waitForTimeout(400);
      const png = path.join(repo, 'docs', 'screenshots', `${skin}.png`);
      await page.screenshot({ path: png });
      await page.close();
      const out = path.join(repo, 'data', 'Templates', skin);
      const ff = (args) => execFileSync('ffmpeg', ['-nostdin', '-hide_banner', '-loglevel', 'error', '-y', ...args]);
      ff(['-i', png, '-vf', 'scale=400:-2:flags=lanczos', '-q:v', '3', path.join(out, 'videoplayer.jpg')]);
      ff(['-i', png, '-vf', 'scale=120:-2:flags=lanczos', '-pix_fmt', 'bgr24', '-c:v', 'bmp', path.join(out, 'videoplayer_s.bmp')]);
      console.log(`${skin}: ${w}x${h}`);
    }
  } finally {
    await browser.close();
    await srv.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
})().catch((e) => { console.error(e); process.exit(1); });
