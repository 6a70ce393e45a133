// The time display: elapsed, remaining and total as the settings ask, and a spoken form.

export function formatTime(seconds) {
  const t = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  const h = Math.floor(t / 3600), m = Math.floor((t % 3600) / 60), s = String(t % 60).padStart(2, '0');
  return h ? `${h}:${String(m).padStart(2, '0')}:${s}` : `${m}:${s}`;
}

export function timeDisplay(s, t, total) {
  const parts = [], hints = [];
  if (s.showElapsed) {
    parts.push(formatTime(t));
    hints.push(`${s.captions.TimeElapse} ${formatTime(t)}`);
  }
  if (s.showRemain) {
    // Rounded up, so that elapsed and remaining add up to the total.
    const left = Math.ceil(Math.max(0, total - t));
    parts.push(`-${formatTime(left)}`);
    hints.push(`${s.captions.TimeRemain} ${formatTime(left)}`);
  }
  let text = parts.join('  ');
  if (s.showTotal) {
    text += (text ? ' / ' : '') + formatTime(total);
    hints.push(`${s.captions.TimeTotal} ${formatTime(total)}`);
  }
  return { text, hint: hints.join(', ') };
}
