// Addresses: every path of the settings file is relative to the file itself; a local video is
// published as its MP4 rendition beside the FLV the file names.

const decode = (s) => { try { return decodeURIComponent(s); } catch { return s; } };

export function resolve(path, base) {
  if (!path) return '';
  if (/^[a-z][a-z0-9+.-]*:/i.test(path) || path.startsWith('/')) return new URL(path, base).href;
  return new URL(path.split('/').map((p) => encodeURIComponent(decode(p))).join('/'), base).href;
}

export function videoUrl(item, base) {
  if (item.remote) return /^https?:\/\//i.test(item.url) ? item.url : '';
  return resolve(item.url.replace(/\.flv$/i, '.mp4'), base);
}

// Only web and mail addresses may be opened from the player: never script or data URLs.
export function safeLink(url) {
  return /^(https?:|mailto:)/i.test(url.trim()) ? url.trim() : '';
}
