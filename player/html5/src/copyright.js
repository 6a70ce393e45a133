// The copyright label or logo over the video: its corner, margin, opacity, font and link, and
// the rhythm of ShowBetweenIntervals (hidden for Interval seconds, shown for Duration seconds).
import { el } from './dom.js';
import { resolve, safeLink } from './media.js';

export function createCopyright(s, base) {
  const c = s.copyright;
  if (!c.enable || (!c.logo && !c.message)) return null;
  const href = safeLink(c.url);
  const box = el(href ? 'a' : 'span', { class: 'bv-copyright', href: href || null, target: href ? '_blank' : null, rel: href ? 'noopener' : null });
  if (c.logo) box.append(el('img', { src: resolve(c.logo, base), alt: c.message || '' }));
  else box.textContent = c.message;
  const f = s.font;
  Object.assign(box.style, {
    opacity: c.opacity / 100,
    fontFamily: `"${f.face.replace(/["\\]/g, '')}", Arial, sans-serif`,
    fontSize: `${f.size}px`,
    color: `#${f.color.toString(16).padStart(6, '0')}`,
    fontWeight: f.bold ? 'bold' : 'normal',
    fontStyle: f.italic ? 'italic' : 'normal',
    textDecoration: f.underline ? 'underline' : 'none',
  });
  box.style.setProperty('--bv-cr-margin', `${c.margin}px`);
  box.dataset.h = ['left', 'center', 'right'][c.alignH];
  box.dataset.v = ['top', 'middle', 'bottom'][c.alignV];
  box.addEventListener('click', (e) => e.stopPropagation());
  if (c.between) {
    const period = Math.max(1, c.interval + c.duration);
    const t0 = Date.now();
    const tick = () => { box.hidden = ((Date.now() - t0) / 1000) % period < c.interval; };
    tick();
    setInterval(tick, 200);
  }
  return box;
}
