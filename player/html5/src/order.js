// Which item plays next: by the buttons and keys (step) and when a video ends by itself
// (following), for the three play modes. `random(n)` gives 0..n-1 and is replaceable in tests.

export const MODES = ['all', 'none', 'shuffle'];

export class PlayOrder {
  constructor(count, mode, loop, random = (n) => Math.floor(Math.random() * n)) {
    this.count = count;
    this.mode = MODES.includes(mode) ? mode : 'all';
    this.loop = loop;
    this.random = random;
    this.played = new Set();
  }

  first() {
    return this.mode === 'shuffle' && this.count > 0 ? this.random(this.count) : 0;
  }

  setMode(mode, current) {
    this.mode = mode;
    this.played = new Set(current >= 0 ? [current] : []);
  }

  // Next (dir 1) or previous (dir -1); shuffle picks another item for "next".
  step(current, dir) {
    const n = this.count;
    if (!n) return -1;
    if (this.mode === 'shuffle' && n > 1 && dir > 0) {
      if (current < 0) return this.random(n);
      const i = this.random(n - 1);
      return i >= current ? i + 1 : i;
    }
    return ((current < 0 ? 0 : current) + dir + n) % n;
  }

  // What follows the item that just ended, or -1 to stop.
  following(current) {
    const n = this.count;
    this.played.add(current);
    if (this.mode === 'none') return this.loop ? current : -1;
    if (this.mode === 'shuffle') {
      let left = [...Array(n).keys()].filter((i) => !this.played.has(i));
      if (!left.length) {
        if (!this.loop) return -1;
        this.played = new Set();
        left = [...Array(n).keys()].filter((i) => i !== current || n === 1);
      }
      return left[this.random(left.length)];
    }
    if (current + 1 < n) return current + 1;
    return this.loop ? 0 : -1;
  }
}
