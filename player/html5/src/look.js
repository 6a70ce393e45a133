// The skin: the settings' colours become CSS custom properties, the template's web look (a
// style sheet) says where the playlist sits and how the bar lies, and the box keeps the
// player's proportions while fitting its container.
import { onColor, rgba } from './dom.js';

export function applyColors(root, s) {
  const [bar, accent, screen, back] = s.colors;
  const set = (k, v) => root.style.setProperty(k, v);
  set('--bv-c1', rgba(bar));
  set('--bv-c2', rgba(accent));
  set('--bv-c3', rgba(screen));
  // Whether the page may show through the player background is the settings' choice.
  set('--bv-c4', rgba({ rgb: back.rgb, alpha: s.wmodeTransparent ? back.alpha : 1 }));
  set('--bv-on-c1', onColor(bar.rgb));
  set('--bv-on-c4', onColor(back.rgb));
}

// What the look's style sheet decides; anything it leaves out keeps the default look.
export function readLook(root) {
  const cs = getComputedStyle(root);
  const prop = (name, allowed) => {
    const v = cs.getPropertyValue(name).trim().replace(/^["']|["']$/g, '');
    return allowed.includes(v) ? v : allowed[0];
  };
  return {
    playlist: prop('--bv-playlist', ['right', 'left', 'bottom', 'overlay']),
    bar: prop('--bv-bar', ['below', 'overlay']),
    titlebar: prop('--bv-titlebar', ['0', '1']) === '1',
  };
}

const dimension = (attr, fallback) => {
  const m = /^\s*(\d+)\s*(%?)\s*$/.exec(attr || '');
  return m ? { value: Number(m[1]), percent: !!m[2] } : fallback;
};

// Width from the page (data-width) or the settings; a pixel width never overflows its
// container. The height follows the player's proportions: the pixel size when both are pixels,
// else the skin's natural size.
export function sizeBox(box, root, s) {
  const w = dimension(box.dataset.width, s.width), h = dimension(box.dataset.height, s.height);
  box.style.width = w.percent ? `${Math.max(1, w.value)}%` : `min(100%, ${Math.max(1, w.value)}px)`;
  const [aw, ah] = !w.percent && !h.percent && w.value > 0 && h.value > 0 ? [w.value, h.value]
    : s.playerWidth > 0 && s.playerHeight > 0 ? [s.playerWidth, s.playerHeight] : [16, 9];
  root.style.setProperty('--bv-aspect', `${aw} / ${ah}`);
}

// Narrow boxes put the playlist below the video and let the bar wrap onto two rows.
export function watchWidth(root, look) {
  const limit = look.playlist === 'left' || look.playlist === 'right' ? 560 : 400;
  const update = (width) => root.toggleAttribute('data-narrow', width > 0 && width < limit);
  update(root.getBoundingClientRect().width);
  if (window.ResizeObserver) new ResizeObserver((e) => update(e[0].contentRect.width)).observe(root);
}
