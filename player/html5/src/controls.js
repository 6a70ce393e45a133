// The control bar: real buttons named by the captions, a labelled seek slider with its value
// in words, the time display and the volume slider.
import { el } from './dom.js';
import { icon } from './icons.js';
import { formatTime, timeDisplay } from './time.js';

const MODE_CAPTION = { all: 'PlayModeAll', none: 'PlayModeNone', shuffle: 'PlayModeShuffle' };

function button(cls, label, iconName, onClick) {
  const b = el('button', { type: 'button', class: `bv-btn ${cls}`, 'aria-label': label, title: label, html: icon(iconName) });
  b.addEventListener('click', (e) => { e.stopPropagation(); onClick(); });
  return b;
}

function setButton(b, label, iconName) {
  b.setAttribute('aria-label', label);
  b.title = label;
  b.innerHTML = icon(iconName);
}

export function createControls(s, listId, act) {
  const c = s.captions;
  const prev = button('bv-prev', c.Prev, 'prev', act.prev);
  const play = button('bv-play', c.Play, 'play', act.toggle);
  const stop = button('bv-stop', c.Stop, 'stop', act.stop);
  const next = button('bv-next', c.Next, 'next', act.next);
  const seek = el('input', { type: 'range', class: 'bv-seek', min: 0, max: 0, step: 'any', value: 0, 'aria-label': c.Progress, title: c.Progress });
  const time = el('span', { class: 'bv-time' });
  const mute = button('bv-mute', c.Mute, 'sound', act.mute);
  const volume = el('input', { type: 'range', class: 'bv-volume', min: 0, max: 100, step: 1, 'aria-label': c.Volume, title: c.Volume });
  const mode = button('bv-mode', '', 'all', act.mode);
  const list = button('bv-list-toggle', c.Playlist, 'playlist', act.playlist);
  list.setAttribute('aria-controls', listId);
  const full = s.showFullScreen ? button('bv-full', c.FullScreenBtn, 'fullscreen', act.fullscreen) : null;

  let seeking = false;
  seek.addEventListener('input', () => { seeking = true; act.seek(Number(seek.value)); });
  seek.addEventListener('change', () => { seeking = false; });
  volume.addEventListener('input', () => act.volume(Number(volume.value)));

  const bar = el('div', { class: 'bv-bar' },
    el('div', { class: 'bv-group bv-left' }, prev, play, stop, next),
    seek, time,
    el('div', { class: 'bv-group bv-right' }, mute, volume, mode, list, full));
  bar.addEventListener('click', (e) => e.stopPropagation());
  const rows = (width) => bar.toggleAttribute('data-two-rows', width > 0 && width < 560);
  if (window.ResizeObserver) new ResizeObserver((e) => rows(e[0].contentRect.width)).observe(bar);

  return {
    bar,
    playing(on) { setButton(play, on ? c.Pause : c.Play, on ? 'pause' : 'play'); },
    sound(volumeValue, muted) {
      volume.value = volumeValue;
      volume.setAttribute('aria-valuetext', `${volumeValue}%`);
      volume.style.setProperty('--bv-fill', `${muted ? 0 : volumeValue}%`);
      mute.setAttribute('aria-pressed', String(muted));
      mute.innerHTML = icon(muted ? 'mute' : 'sound');
    },
    mode(m) { setButton(mode, `${c.PlayMode} ${c[MODE_CAPTION[m]]}`, m); },
    listShown(on) { list.setAttribute('aria-expanded', String(on)); },
    fullscreen(on) { if (full) { full.setAttribute('aria-pressed', String(on)); full.innerHTML = icon(on ? 'exitFullscreen' : 'fullscreen'); } },
    time(t, total) {
      const d = timeDisplay(s, t, total);
      time.textContent = d.text;
      time.title = d.hint;
      time.hidden = !d.text;
      if (!seeking) {
        seek.max = total > 0 ? total : 0;
        seek.value = Math.min(t, total || 0);
      }
      seek.setAttribute('aria-valuetext', `${formatTime(t)} / ${formatTime(total)}`);
      seek.style.setProperty('--bv-fill', `${total > 0 ? Math.min(100, (100 * t) / total) : 0}%`);
    },
  };
}
