// The web player: reads the settings file named by the page's box, builds the skin and plays
// the playlist. Each box on a page is a player of its own; boxes are
// <div class="brivo-player" data-settings="zembra/videoplayer.xml">.
import { createControls } from './controls.js';
import { createCopyright } from './copyright.js';
import { el } from './dom.js';
import { fullscreenSupported, isFullscreen, onFullscreenChange, toggleFullscreen } from './fullscreen.js';
import { icon } from './icons.js';
import { attachKeys } from './keys.js';
import { applyColors, readLook, sizeBox, watchWidth } from './look.js';
import { resolve, videoUrl } from './media.js';
import { MODES, PlayOrder } from './order.js';
import { createPlaylist } from './playlist.js';
import { defaults, parseSettings } from './settings.js';

// Seconds a video may take to show any sign of life before it counts as failed, and the pause
// on a failed item before the playlist goes on.
const LOAD_TIMEOUT = 15;
const ERROR_PAUSE = 3;
let boxes = 0;

async function loadSettings(box) {
  const url = new URL(box.dataset.settings || 'zembra/videoplayer.xml', document.baseURI);
  let text = null, reason = '';
  try {
    const res = await fetch(url, { cache: 'no-cache' });
    if (res.ok) text = await res.text(); else reason = `HTTP ${res.status}`;
  } catch (e) {
    reason = e.message;
  }
  // A page opened from disk cannot fetch; it may carry a copy of the file, with "</script"
  // written as "<\/script" so that the copy cannot end its script element.
  const copy = text === null && box.querySelector('script[type="application/xml"]');
  if (copy) text = copy.textContent.replace(/<\\\/script/gi, '</script');
  if (text !== null) {
    try {
      return { s: parseSettings(text), url };
    } catch (e) {
      reason = e.message;
    }
  }
  console.warn(`Brivo player: ${url.href}: ${reason}; playing with the default settings`);
  return { s: defaults(), url, failed: true };
}

function build(box, s, base) {
  const id = `bv${++boxes}`;
  const c = s.captions;
  const order = new PlayOrder(s.items.length, s.playMode, s.loop);
  let current = -1, started = false, finished = false, policyMuted = false;
  let volume = s.volume, muted = s.mute, errorTimer = 0, loadTimer = 0, failures = 0, descTimer = 0;

  const video = el('video', { class: 'bv-video', playsinline: true, 'webkit-playsinline': true, preload: 'none', tabindex: -1 });
  video.style.objectFit = s.resizeVideo ? 'contain' : 'scale-down';
  const desc = el('div', { class: 'bv-desc', hidden: true }, el('strong'), el('span'));
  const message = el('div', { class: 'bv-message', role: 'status', 'aria-live': 'polite' });
  const big = el('button', { type: 'button', class: 'bv-big', hidden: true });
  const unmute = el('button', { type: 'button', class: 'bv-unmute', hidden: true, 'aria-label': c.Mute, title: c.Mute, 'aria-pressed': 'true', html: icon('mute') });
  const copyright = createCopyright(s, base);
  const screen = el('div', { class: 'bv-screen' }, video, desc, copyright, message, big, unmute);
  const act = {};
  const controls = createControls(s, `${id}-list`, act);
  const playlist = createPlaylist(s, `${id}-list`, base, act);
  const title = el('div', { class: 'bv-titlebar' }, s.author ? `${s.title} \u2014 ${s.author}` : s.title);
  const root = el('div', { class: 'bv', role: 'region', 'aria-label': s.title || c.PlaylistTitle, tabindex: -1 },
    title, el('div', { class: 'bv-main' }, screen, controls.bar), playlist.panel);
  box.replaceChildren(root);

  applyColors(root, s);
  sizeBox(box, root, s);
  const look = readLook(root);
  root.dataset.playlist = look.playlist;
  root.dataset.bar = look.bar;
  title.hidden = !look.titlebar;
  watchWidth(root, look);
  if (!s.showFullScreen || !fullscreenSupported(video)) controls.bar.querySelector('.bv-full')?.remove();

  const emit = (name, detail = {}) => box.dispatchEvent(new CustomEvent('brivo', { detail: { name, index: current, ...detail } }));

  // ---- what the screen says ----
  const say = (text) => { message.textContent = text || ''; message.hidden = !text; };
  const showBig = (text, iconName) => {
    big.hidden = false;
    big.innerHTML = icon(iconName) + (text ? `<span></span>` : '');
    if (text) big.lastChild.textContent = text;
    big.setAttribute('aria-label', text || c.Play);
  };
  const showDesc = (heading, text, forever) => {
    clearTimeout(descTimer);
    desc.firstChild.textContent = heading;
    desc.lastChild.textContent = text;
    desc.hidden = !heading && !text;
    desc.classList.remove('bv-fade');
    if (!forever) descTimer = setTimeout(() => desc.classList.add('bv-fade'), 5000);
  };
  const idleTitle = () => { if (!look.titlebar && (s.title || s.author)) showDesc(s.title, s.author, true); };

  // ---- sound ----
  const applySound = () => {
    video.volume = volume / 100;
    video.muted = muted || policyMuted;
    controls.sound(volume, muted || policyMuted);
    unmute.hidden = !policyMuted;
  };
  act.volume = (v) => { volume = Math.max(0, Math.min(100, Math.round(v))); muted = false; policyMuted = false; applySound(); };
  act.volumeBy = (d) => act.volume(volume + d);
  act.mute = () => {
    if (policyMuted) { policyMuted = false; muted = false; } else muted = !muted;
    applySound();
    emit('mute', { muted: video.muted });
  };
  unmute.addEventListener('click', (e) => { e.stopPropagation(); act.mute(); });

  // ---- playback ----
  const duration = () => (Number.isFinite(video.duration) && video.duration > 0 ? video.duration : s.items[current]?.time || 0);
  const tick = () => controls.time(video.currentTime || 0, duration());

  // Plays; where the browser allows only silent autoplay, plays muted and offers the sound;
  // where it allows nothing without a click, waits for one.
  const start = () => {
    const src = video.src;
    return video.play().catch((e) => {
      if (e.name !== 'NotAllowedError') return;
      if (video.muted) throw e;
      policyMuted = true;
      applySound();
      return video.play();
    }).catch(() => {
      if (video.src !== src || video.error) return;
      policyMuted = false;
      applySound();
      controls.playing(false);
      say('');
      showBig(s.showClickToPlay ? c.ClickToPlay : '', 'play');
    });
  };

  const fail = (i) => {
    if (i !== current || errorTimer) return;
    clearTimeout(loadTimer);
    failures++;
    playlist.setError(i, true);
    say(c.VideoError);
    controls.playing(false);
    emit('error', { url: video.currentSrc || '' });
    // A broken item does not stop the playlist, unless every item has failed in a row.
    if (s.playMode !== 'none' && s.items.length > 1 && failures < s.items.length) {
      errorTimer = setTimeout(() => { errorTimer = 0; playItem(order.step(i, 1)); }, ERROR_PAUSE * 1000);
    }
  };

  function playItem(i) {
    if (i < 0 || i >= s.items.length) return;
    clearTimeout(errorTimer); errorTimer = 0;
    clearTimeout(loadTimer);
    current = i;
    started = true;
    finished = false;
    big.hidden = true;
    playlist.setCurrent(i);
    playlist.setError(i, false);
    const it = s.items[i];
    const src = videoUrl(it, base);
    root.style.setProperty('--bv-video-aspect', it.width > 0 && it.height > 0 ? `${it.width} / ${it.height}` : 'var(--bv-screen-aspect)');
    video.preload = 'auto';
    say(c.Loading);
    if (s.showDesc) showDesc(it.title, it.comment); else desc.hidden = true;
    controls.playing(true);
    emit('play', { title: it.title, src });
    if (!src) { video.removeAttribute('src'); video.load(); fail(i); return; }
    video.src = src;
    loadTimer = setTimeout(() => { if (current === i && video.readyState < 2) fail(i); }, LOAD_TIMEOUT * 1000);
    start();
  }

  act.toggle = () => {
    if (!s.items.length) return;
    if (!started || finished) {
      if (finished) order.setMode(order.mode, -1);
      playItem(finished && order.mode === 'all' ? 0 : Math.max(0, current));
      return;
    }
    if (errorTimer) return;
    if (video.paused) start(); else video.pause();
  };
  act.stop = () => { if (started) { video.pause(); video.currentTime = 0; showBig('', 'play'); } };
  act.prev = () => playItem(order.step(current, -1));
  act.next = () => playItem(order.step(current, 1));
  act.select = (i) => { if (look.playlist === 'overlay' && !root.hasAttribute('data-narrow')) showList(false); playItem(i); };
  act.seek = (t) => { if (started && duration() > 0) video.currentTime = Math.max(0, Math.min(t, duration())); tick(); };
  act.skip = (d) => act.seek((video.currentTime || 0) + d);
  act.start = () => act.seek(0);
  act.end = () => act.seek(duration());
  act.mode = () => {
    const m = MODES[(MODES.indexOf(order.mode) + 1) % MODES.length];
    order.setMode(m, current);
    controls.mode(m);
  };
  const showList = (on) => {
    on = on && s.items.length > 0;
    root.toggleAttribute('data-list-hidden', !on);
    controls.listShown(on);
  };
  act.playlist = () => showList(root.hasAttribute('data-list-hidden'));
  act.close = () => showList(false);
  act.fullscreen = () => { if (s.showFullScreen) toggleFullscreen(root, video); };
  onFullscreenChange(() => controls.fullscreen(isFullscreen(root)));

  video.addEventListener('playing', () => {
    root.toggleAttribute('data-playing', true);
    clearTimeout(loadTimer);
    failures = 0;
    say('');
    big.hidden = true;
    controls.playing(true);
  });
  video.addEventListener('pause', () => {
    root.toggleAttribute('data-playing', false);
    if (!video.ended && !video.error) { controls.playing(false); emit('pause'); }
  });
  video.addEventListener('waiting', () => { if (!video.paused) say(c.Loading); });
  video.addEventListener('loadeddata', () => playlist.loadThumbs(), { once: true });
  video.addEventListener('loadedmetadata', () => {
    if (video.videoWidth && video.videoHeight) root.style.setProperty('--bv-video-aspect', `${video.videoWidth} / ${video.videoHeight}`);
    tick();
  });
  video.addEventListener('timeupdate', tick);
  video.addEventListener('durationchange', tick);
  video.addEventListener('error', () => { if (video.getAttribute('src')) fail(current); });
  video.addEventListener('ended', () => {
    const ended = current;
    emit('end');
    const next = order.following(ended);
    if (next >= 0) { playItem(next); return; }
    finished = true;
    controls.playing(false);
    showBig(c.Replay, 'replay');
    idleTitle();
    emit('finished');
  });

  screen.addEventListener('click', () => {
    root.focus({ preventScroll: true });
    if (!s.items.length) return;
    if (look.playlist === 'overlay' && !root.hasAttribute('data-list-hidden') && !root.hasAttribute('data-narrow')) { showList(false); return; }
    // The visitor's first click on a silent autoplay asks for the sound, not for a pause.
    if (policyMuted && !video.paused) { act.mute(); return; }
    act.toggle();
  });
  big.addEventListener('click', (e) => { e.stopPropagation(); root.focus({ preventScroll: true }); act.toggle(); });
  attachKeys(root, act);

  // ---- first state ----
  const ss = s.screenWidth > 0 && s.screenHeight > 0 ? `${s.screenWidth} / ${s.screenHeight}` : '16 / 9';
  root.style.setProperty('--bv-screen-aspect', ss);
  root.style.setProperty('--bv-video-aspect', ss);
  showList(look.playlist !== 'overlay' || root.hasAttribute('data-narrow'));
  controls.mode(order.mode);
  applySound();
  emit('ready', { count: s.items.length, title: s.title });
  if (!s.items.length) { idleTitle(); say(''); tick(); return; }
  current = order.first();
  playlist.setCurrent(current);
  tick();
  const first = s.items[current];
  if (first.thumb) video.poster = resolve(first.thumb, base);
  if (s.autoPlay) {
    playItem(current);
  } else {
    playlist.loadThumbs();
    idleTitle();
    // Without the caption the first picture waits alone; a click on it still plays.
    showBig(s.showClickToPlay ? c.ClickToPlay : '', 'play');
    emit('clicktoplay');
  }
}

async function boot(box) {
  if (box.dataset.brivoReady) return;
  box.dataset.brivoReady = '1';
  const { s, url, failed } = await loadSettings(box);
  build(box, s, url.href);
  if (failed) box.dispatchEvent(new CustomEvent('brivo', { detail: { name: 'settingserror', index: -1 } }));
}

function bootAll() {
  document.querySelectorAll('.brivo-player').forEach(boot);
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', bootAll);
else bootAll();
