// A small line chart on a canvas: time on x, one scale on the left (the first series' unit) and
// one on the right (the others), a legend with units. Each point is {t, values: {key: number}}.
// Drawn anew with every point.
"use strict";
class TrendChart {
  constructor(canvas) { this.canvas = canvas; this.ctx = canvas.getContext("2d"); }
  draw(points, series, spanMs) {
    const c = this.ctx, W = this.canvas.width, H = this.canvas.height;
    const L = 60, R = 60, T = 30, B = 30, w = W - L - R, h = H - T - B;
    c.clearRect(0, 0, W, H);
    c.font = "12px system-ui, sans-serif";
    const now = points.length ? points[points.length - 1].t : Date.now();
    // The time the points cover, from one minute up to the span asked for.
    if (points.length) spanMs = Math.min(spanMs, Math.max(60000, now - points[0].t));
    const t0 = now - spanMs;
    const x = (t) => L + ((t - t0) / spanMs) * w;
    const range = (axis) => {
      let lo = Infinity, hi = -Infinity;
      for (const s of series.filter((s) => s.axis === axis))
        for (const p of points) { const v = p.values[s.key]; if (typeof v === "number") { lo = Math.min(lo, v); hi = Math.max(hi, v); } }
      if (!isFinite(lo)) { lo = 0; hi = 1; }
      if (hi - lo < 1e-6) { lo -= 0.5; hi += 0.5; }
      const pad = (hi - lo) * 0.1;
      return [lo - pad, hi + pad];
    };
    const ranges = { left: range("left"), right: range("right") };
    // As many decimals as tell the grid lines apart (a quarter of the axis's range).
    const decimals = (axis) => Math.min(6, Math.max(0, Math.ceil(-Math.log10((ranges[axis][1] - ranges[axis][0]) / 4)) + 1));
    const digits = { left: decimals("left"), right: decimals("right") };
    const y = (axis, v) => T + h - ((v - ranges[axis][0]) / (ranges[axis][1] - ranges[axis][0])) * h;
    c.strokeStyle = "#d9dee7"; c.fillStyle = "#5b6576"; c.lineWidth = 1;
    for (let i = 0; i <= 4; i++) {
      const yy = T + (h * i) / 4;
      c.beginPath(); c.moveTo(L, yy); c.lineTo(L + w, yy); c.stroke();
      const lv = ranges.left[1] - ((ranges.left[1] - ranges.left[0]) * i) / 4;
      const rv = ranges.right[1] - ((ranges.right[1] - ranges.right[0]) * i) / 4;
      c.textAlign = "right"; c.fillText(lv.toFixed(digits.left), L - 6, yy + 4);
      c.textAlign = "left"; c.fillText(rv.toFixed(digits.right), L + w + 6, yy + 4);
    }
    c.textAlign = "center";
    const step = spanMs > 240000 ? 120000 : spanMs > 120000 ? 60000 : 15000;
    for (let d = 0; d <= spanMs; d += step) {
      const text = d === 0 ? "0" : d % 60000 === 0 ? "-" + d / 60000 + " min" : "-" + d / 1000 + " s";
      c.fillText(text, x(now - d), T + h + 18);
    }
    c.strokeRect(L, T, w, h);
    for (const s of series) {
      c.strokeStyle = s.color; c.lineWidth = 2; c.beginPath();
      let open = false;
      for (const p of points) {
        const v = p.values[s.key];
        if (typeof v !== "number" || p.t < t0) { open = false; continue; }
        if (!open) { c.moveTo(x(p.t), y(s.axis, v)); open = true; } else c.lineTo(x(p.t), y(s.axis, v));
      }
      c.stroke();
    }
    let lx = L;
    c.textAlign = "left";
    for (const s of series) {
      c.fillStyle = s.color; c.fillRect(lx, 10, 14, 4);
      c.fillStyle = "#1d2430";
      const text = s.label + (s.unit ? " [" + s.unit + "]" : "") + (s.axis === "right" ? " →" : "");
      c.fillText(text, lx + 18, 16);
      lx += c.measureText(text).width + 40;
    }
  }
}
