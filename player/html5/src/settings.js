// videoplayer.xml -> one plain settings object. Every value starts at the authoring tool's
// default and is replaced only by a value the file states in the form the tool writes it (exact
// "Yes", "0x"RRGGBB, alignment names, whole numbers), so a damaged or hand-edited file still
// plays, and plays as the tool shows it.

export const CAPTIONS = {
  Loading: 'Loading...', Play: 'Play', Pause: 'Pause', Stop: 'Stop', Prev: 'Previous Video',
  Next: 'Next Video', Volume: 'Volume', Mute: 'Mute', Progress: 'Progress', TimeElapse: 'Elapsed',
  TimeRemain: 'Remaining', TimeTotal: 'Total', Playlist: 'Show Playlist', PlaylistTitle: 'Playlist',
  PlaylistClose: 'Close', PlayMode: 'PlayMode:', PlayModeNone: 'None', PlayModeAll: 'Normal',
  PlayModeShuffle: 'Shuffle', Replay: 'Replay', VideoError: 'FLV Error', FullScreenBtn: 'Full Screen',
  ClickToPlay: 'Click To Play',
};

export function defaults() {
  return {
    playerId: '', playerWidth: 0, playerHeight: 0, screenWidth: 0, screenHeight: 0,
    thumbWidth: 0, thumbHeight: 0,
    title: 'My Flash Video Player', author: 'YourCompany Inc.',
    width: { value: 100, percent: true }, height: { value: 100, percent: true },
    playMode: 'all', autoPlay: true, loop: true, mute: false, volume: 50,
    resizeVideo: true, showElapsed: true, showRemain: false, showTotal: true,
    showFullScreen: true, showClickToPlay: true, showDesc: true,
    copyright: {
      enable: true, message: 'Copyright YourCompany.com', logo: '', opacity: 25,
      url: 'http://www.yourcompany.com', alignH: 2, alignV: 2, margin: 5,
      between: false, interval: 10, duration: 4,
    },
    // Primary (control bar), secondary (icons, progress), screen, player background.
    colors: [[0xDDDDDD, 1], [0x0000CC, 1], [0x333333, 1], [0x000000, 1]].map(([rgb, alpha]) => ({ rgb, alpha })),
    wmodeTransparent: true,
    font: { face: 'Arial', size: 12, color: 0xFFFFFF, bold: false, italic: false, underline: false },
    captions: { ...CAPTIONS },
    items: [],
  };
}

const child = (parent, name) => {
  if (!parent) return null;
  for (const e of parent.children) if (e.localName === name) return e;
  return null;
};

// CDATA wins over the indentation around it; plain character data is trimmed.
function textOf(e) {
  let cdata = null, plain = '';
  for (const n of e.childNodes) {
    if (n.nodeType === 4) cdata = (cdata || '') + n.data;
    else if (n.nodeType === 3) plain += n.data;
  }
  return cdata !== null ? cdata : plain.trim();
}

const plain = (p, name) => { const e = child(p, name); return e ? textOf(e) : ''; };
const section = (p, name, def) => { const e = child(p, name); return e ? textOf(e) : def; };

export function parseInteger(s) {
  s = String(s).trim();
  if (!/^[+-]?\d{1,10}$/.test(s)) return null;
  const v = Number(s);
  return v > 2147483647 || v < -2147483648 ? null : v;
}

const int = (p, name, def, lo = -Infinity, hi = Infinity) => {
  const v = parseInteger(plain(p, name));
  return v === null ? def : Math.min(hi, Math.max(lo, v));
};
const yesNo = (p, name, def) => { const t = plain(p, name); return t === '' ? def : t === 'Yes'; };

// Characters 3 to 8 are RRGGBB whatever the first two are.
function color(p, name, def) {
  const hex = plain(p, name).slice(2, 8);
  return /^[0-9A-Fa-f]{6}$/.test(hex) ? parseInt(hex, 16) : def;
}

const align = (t, first, middle) => (t === first ? 0 : t === middle ? 1 : 2);

// "340" is pixels, "75%" (or "%75") percent; anything else keeps the dimension.
export function parseSize(text, def) {
  const t = text.trim();
  if (/^\d+$/.test(t)) return { value: Number(t), percent: false };
  const p = t.replace(/%/g, '');
  if (t.includes('%') && /^\d+$/.test(p)) return { value: Number(p), percent: true };
  return def;
}

function readPlayer(s, player) {
  const info = child(player, 'Information');
  if (info) {
    for (const k of ['PlayerWidth', 'PlayerHeight', 'ScreenWidth', 'ScreenHeight', 'ThumbWidth', 'ThumbHeight']) {
      const key = k[0].toLowerCase() + k.slice(1);
      s[key] = int(info, k, s[key], 0, 10000);
    }
    s.playerId = plain(info, 'PlayerId') || s.playerId;
  }
  const setting = child(player, 'Setting');
  const text = child(setting, 'Text');
  if (text) {
    s.title = section(text, 'Title', s.title);
    s.author = section(text, 'Author', s.author);
  }
  const size = child(setting, 'Size');
  if (size) {
    s.width = parseSize(plain(size, 'Width'), s.width);
    s.height = parseSize(plain(size, 'Height'), s.height);
  }
  const play = child(setting, 'Play');
  if (play) {
    s.playMode = { StopAfterCurrent: 'none', Shuffle: 'shuffle' }[plain(play, 'PlayMode')] || 'all';
    s.autoPlay = yesNo(play, 'IsAutoPlay', s.autoPlay);
    s.loop = yesNo(play, 'IsLoop', s.loop);
  }
  const sound = child(setting, 'Sound');
  if (sound) {
    s.mute = yesNo(sound, 'IsMute', s.mute);
    s.volume = int(sound, 'Volume', s.volume, 0, 100);
  }
  const d = child(setting, 'Display');
  if (d) {
    s.resizeVideo = yesNo(d, 'ResizeVideo', s.resizeVideo);
    s.showElapsed = yesNo(d, 'ShowElapseTime', s.showElapsed);
    s.showRemain = yesNo(d, 'ShowRemainTime', s.showRemain);
    s.showTotal = yesNo(d, 'ShowTotalTime', s.showTotal);
    s.showFullScreen = yesNo(d, 'ShowFullScreen', s.showFullScreen);
    s.showClickToPlay = yesNo(d, 'ShowClickToPlay', s.showClickToPlay);
    s.showDesc = yesNo(d, 'ShowCurrentVideoDesc', s.showDesc);
  }
  const r = child(setting, 'Copyright');
  if (r) {
    const c = s.copyright;
    c.enable = yesNo(r, 'Enable', c.enable);
    c.message = section(r, 'Message', c.message);
    c.logo = section(r, 'Logo', c.logo).replace(/\\/g, '/');
    c.opacity = int(r, 'Opacity', c.opacity, 0, 100);
    c.url = section(r, 'Url', c.url).trim();
    c.alignH = align(plain(r, 'AlignHorz'), 'Left', 'Center');
    c.alignV = align(plain(r, 'AlignVert'), 'Top', 'Middle');
    c.margin = int(r, 'Margin', c.margin, 0, 1000);
    c.between = yesNo(r, 'ShowBetweenIntervals', c.between);
    c.interval = int(r, 'Interval', c.interval, 0, 86400);
    c.duration = int(r, 'Duration', c.duration, 0, 86400);
  }
  const style = child(player, 'Style');
  if (style) {
    for (const e of style.children) {
      if (e.localName !== 'Color') continue;
      const id = parseInteger(plain(e, 'Id'));
      if (id === null || id < 1 || id > 4) continue;
      const paint = s.colors[id - 1];
      paint.rgb = color(e, 'Value', paint.rgb);
      paint.alpha = int(e, 'Opacity', Math.round(paint.alpha * 100), 0, 100) / 100;
    }
    s.wmodeTransparent = yesNo(style, 'WModeTransparent', s.wmodeTransparent);
    const f = child(style, 'CopyrightMessage');
    if (f) {
      s.font.face = section(f, 'Face', s.font.face);
      s.font.size = int(f, 'Size', s.font.size, 4, 96);
      s.font.color = color(f, 'Color', s.font.color);
      s.font.bold = yesNo(f, 'Bold', s.font.bold);
      s.font.italic = yesNo(f, 'Italic', s.font.italic);
      s.font.underline = yesNo(f, 'Underline', s.font.underline);
    }
  }
  const cap = child(player, 'Caption');
  if (cap) for (const k of Object.keys(CAPTIONS)) s.captions[k] = section(cap, k, s.captions[k]);
}

// Items in the order of their ids; a later entry with the same id replaces the earlier one in
// its place; entries without an address are left out.
function readVideos(root) {
  const byId = new Map();
  for (const v of child(root, 'Videos')?.children || []) {
    if (v.localName !== 'Video') continue;
    const url = section(v, 'Url', '').trim().replace(/\\/g, '/');
    byId.set(parseInteger(plain(v, 'Id')) ?? 0, {
      title: section(v, 'Title', ''), comment: section(v, 'Comment', ''), url,
      thumb: section(v, 'Thumbs', '').trim().replace(/\\/g, '/'),
      time: int(v, 'Time', 0, 0), width: int(v, 'Width', 0, 0), height: int(v, 'Height', 0, 0),
      remote: yesNo(v, 'VideoRemote', false) || /^[a-z][a-z0-9+.-]*:\/\//i.test(url),
    });
  }
  return [...byId.keys()].sort((a, b) => a - b).map((id) => byId.get(id)).filter((it) => it.url);
}

// Throws only when the text is not XML at all.
export function parseSettings(text) {
  const s = defaults();
  const doc = new DOMParser().parseFromString(String(text).replace(/^\uFEFF/, ''), 'text/xml');
  if (doc.getElementsByTagName('parsererror').length) throw new Error('not well-formed XML');
  const root = doc.documentElement;
  if (!root || root.localName !== 'VideoPlayer') return s;
  const player = child(root, 'Player');
  if (player) readPlayer(s, player);
  s.items = readVideos(root);
  return s;
}
