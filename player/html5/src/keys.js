// The keys of the player: Space, the arrows, M, F, N, P, Home and End. A focused button or
// slider keeps the keys it understands itself.
export function attachKeys(root, act) {
  root.addEventListener('keydown', (e) => {
    if (e.ctrlKey || e.altKey || e.metaKey || e.defaultPrevented) return;
    const t = e.target;
    const isButton = t.tagName === 'BUTTON' || t.tagName === 'A';
    const isSlider = t.tagName === 'INPUT';
    const k = e.key.length === 1 ? e.key.toLowerCase() : e.key;
    if ((isButton && (k === ' ' || k === 'Enter')) || (isSlider && /^(Arrow|Home|End|Page)/.test(k))) return;
    const handler = {
      ' ': act.toggle, ArrowLeft: () => act.skip(-5), ArrowRight: () => act.skip(5),
      ArrowUp: () => act.volumeBy(10), ArrowDown: () => act.volumeBy(-10), m: act.mute,
      f: act.fullscreen, n: act.next, p: act.prev, Home: act.start, End: act.end,
    }[k];
    if (!handler) return;
    e.preventDefault();
    handler();
  });
}
