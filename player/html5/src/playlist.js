// The playlist panel: a heading and one button per item with its thumbnail, title, comment and
// duration. Thumbnails are fetched only when asked (after the first frame), so they never
// compete with the video for the line.
import { el } from './dom.js';
import { icon } from './icons.js';
import { resolve } from './media.js';
import { formatTime } from './time.js';

export function createPlaylist(s, id, base, act) {
  const c = s.captions;
  const close = el('button', { type: 'button', class: 'bv-btn bv-list-close', 'aria-label': c.PlaylistClose, title: c.PlaylistClose, html: icon('close') });
  close.addEventListener('click', (e) => { e.stopPropagation(); act.close(); });
  const heading = el('h2', { class: 'bv-list-title', id: `${id}-h` }, `${c.PlaylistTitle} (${s.items.length})`);
  const tw = s.thumbWidth || 64, th = s.thumbHeight || 48;
  const thumbs = [];
  const rows = s.items.map((it, i) => {
    const name = it.title || it.url.slice(it.url.lastIndexOf('/') + 1);
    const img = it.thumb ? el('img', { class: 'bv-thumb', alt: '', width: tw, height: th, decoding: 'async' }) : el('span', { class: 'bv-thumb' });
    if (it.thumb) thumbs.push([img, resolve(it.thumb, base)]);
    const b = el('button', { type: 'button', class: 'bv-item' }, img,
      el('span', { class: 'bv-item-text' },
        el('span', { class: 'bv-item-title' }, name),
        it.comment ? el('span', { class: 'bv-item-comment' }, it.comment) : null,
        el('span', { class: 'bv-item-error', hidden: true }, c.VideoError)),
      it.time > 0 ? el('span', { class: 'bv-item-time' }, formatTime(it.time)) : null);
    b.addEventListener('click', (e) => { e.stopPropagation(); act.select(i); });
    return el('li', {}, b);
  });
  const list = el('ol', { class: 'bv-items' }, ...rows);
  const panel = el('section', { class: 'bv-list', id, 'aria-labelledby': `${id}-h` },
    el('div', { class: 'bv-list-head' }, heading, close), list);
  panel.style.setProperty('--bv-thumb-w', `${tw}px`);
  panel.style.setProperty('--bv-thumb-ar', `${tw} / ${th}`);
  panel.addEventListener('click', (e) => e.stopPropagation());

  return {
    panel,
    loadThumbs() { for (const [img, src] of thumbs.splice(0)) img.src = src; },
    setCurrent(i) {
      rows.forEach((li, k) => {
        const b = li.firstChild;
        if (k === i) b.setAttribute('aria-current', 'true'); else b.removeAttribute('aria-current');
      });
      // Scrolls the list only, never the page around the player.
      const b = rows[i]?.firstChild;
      if (b && (b.offsetTop < list.scrollTop || b.offsetTop + b.offsetHeight > list.scrollTop + list.clientHeight)) {
        list.scrollTop = b.offsetTop;
      }
    },
    setError(i, on) {
      const b = rows[i]?.firstChild;
      if (!b) return;
      b.classList.toggle('bv-failed', on);
      b.querySelector('.bv-item-error').hidden = !on;
    },
  };
}
