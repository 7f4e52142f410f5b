// The page of ddhost serve: the device's identity and status, its menu tree, parameter tables
// with checked edits, the access code, procedures as dialogs, the data set and a live trend.
// Everything goes through the JSON API of the server that served this page, with its token.
"use strict";

const params = new URLSearchParams(location.search);
const token = params.get("token") || sessionStorage.getItem("ddhost-token") || "";
sessionStorage.setItem("ddhost-token", token);
let lang = params.get("lang") || localStorage.getItem("ddhost-lang") || "en";
if (!WORDS[lang]) lang = "en";
const $ = (id) => document.getElementById(id);
const t = (key) => (WORDS[lang] && WORDS[lang][key]) || WORDS.en[key] || key;
const el = (tag, attrs = {}, ...children) => {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (k === "class") e.className = v;
    else if (k.startsWith("on")) e.addEventListener(k.slice(2), v);
    else e.setAttribute(k, v);
  }
  for (const c of children) if (c !== null && c !== undefined) e.append(c);
  return e;
};

// The types of a variable ("type" in the read document), as words.
const TYPE = { enumerated: "enumerated", bitEnumerated: "bitEnumerated", text: "text", date: "date" };
// The variable that takes the access code: the server names it with the access level
// ("access": {"variable": ...}); until it has, nothing is written as the access code.
let accessVariable = null;

class ApiFailure extends Error {
  constructor(status, message) { super(message); this.status = status; }
}

async function api(path, { method = "GET", json, body } = {}) {
  const headers = { "X-Ddhost-Token": token };
  if (json !== undefined) { headers["Content-Type"] = "application/json"; body = JSON.stringify(json); }
  const sep = path.includes("?") ? "&" : "?";
  const r = await fetch(path + sep + "lang=" + encodeURIComponent(lang), { method, headers, body });
  const text = await r.text();
  let data;
  try { data = JSON.parse(text); } catch { data = { error: text }; }
  // A failure comes as the command line's error document: {"error": {"kind", "message"}}.
  if (!r.ok) throw new ApiFailure(r.status, (data && data.error && (data.error.message || data.error)) || r.statusText);
  return data;
}

function notice(text, ok = false) {
  const n = $("notice");
  n.textContent = text;
  n.className = ok ? "ok" : "";
  n.hidden = !text;
}

// ---- identity, status and access ------------------------------------------------------------
let lastStatus = null;

function showAccess(access) {
  if (!access) return;
  if (access.variable) accessVariable = access.variable;
  const key = { none: "levelNone", user: "levelUser", service: "levelService", diagnostic: "levelDiagnostic",
                serviceMenu: "levelServiceMenu", factory: "levelFactory", deviceService: "levelDeviceService" }[access.level];
  $("access-level").textContent = t("accessOpened") + ": " + t(key || "levelNone");
  $("access-level").dataset.level = access.level;
}

function showStatus(status) {
  lastStatus = status;
  const box = $("status-words");
  box.replaceChildren();
  let any = false;
  for (const group of status.status || []) {
    for (const b of group.bits) {
      any = true;
      const text = b.text || (group.label || group.name) + " 0x" + b.mask.toString(16);
      box.append(el("span", { class: "word " + b.severity, title: group.label || group.name }, text));
    }
  }
  if (!any) box.append(el("span", { class: "word ok" }, t("statusOk")));
  if (status.linkError) box.append(el("span", { class: "word error" }, status.linkError));
  showAccess(status.access);
}

async function loadIdentity() {
  const id = await api("/api/identity");
  $("device-name").textContent = id.device + " — " + id.manufacturer;
  document.title = "ddhost — " + (id.tag || id.device);
  $("device-facts").textContent =
    t("tag") + ": " + id.tag + " · " + t("deviceId") + ": " + id.deviceId + " · " + t("revisions") + ": " +
    id.revisions.universal + "/" + id.revisions.device + "/" + id.revisions.software + "/" + id.revisions.hardware +
    " · " + t("link") + ": " + id.link;
  showStatus(await api("/api/status"));
}

// ---- menu tree --------------------------------------------------------------------------------
let menuRoot = null;
let currentMenu = null;

function findMenu(node, name) {
  if (node.kind === "menu" && node.name === name && !node.shownAbove) return node;
  for (const e of node.items || []) { const f = findMenu(e, name); if (f) return f; }
  return null;
}

function drawTree() {
  const build = (node) => {
    const ul = el("ul");
    for (const e of node.items) {
      if (e.kind === "menu") {
        const b = el("button", { class: "menu-link", "data-menu": e.name, onclick: () => openGroup(e.name) },
                     e.label || e.name);
        if (e.name === currentMenu) b.classList.add("current");
        const li = el("li", {}, b);
        if (e.readOnly) li.append(el("span", { class: "leaf" }, " (" + t("readOnly") + ")"));
        if (!e.shownAbove && e.items.some((x) => x.kind === "menu")) li.append(build(e));
        ul.append(li);
      } else if (e.kind === "method") {
        ul.append(el("li", { class: "leaf method" }, e.label || e.name));
      }
    }
    return ul;
  };
  $("menu-tree").replaceChildren(build(menuRoot));
}

async function loadMenu() {
  const m = await api("/api/menu");
  menuRoot = m.menu;
  showAccess(m.access);
  drawTree();
  const p = await api("/api/methods");
  $("procedures").replaceChildren(...p.methods.map((x) =>
    el("button", { class: "procedure", "data-method": x.name, title: x.name, onclick: () => startRun(x.name, x.label || x.name) },
       "▶ " + (x.label || x.name))));
}

// ---- a group's parameters ---------------------------------------------------------------------
function editValue(v) {
  if (v.type === TYPE.text || v.type === TYPE.date) return v.value === null ? "" : String(v.value.value);
  return v.text || "";
}

function shownValue(v) {
  return v.text + (v.unit ? " " + v.unit : "");
}

function editor(v, readOnly) {
  if (readOnly) return el("span", {}, shownValue(v));
  const box = el("div", { class: "editor" });
  let read;
  const choices = v.choices || [], bitList = v.bits || [];
  if (v.type === TYPE.enumerated && choices.length) {
    const s = el("select", { "data-name": v.name });
    for (const c of choices) {
      const o = el("option", { value: String(c.value) }, c.value + " — " + c.text);
      if (v.value && c.value === v.value.value) o.selected = true;
      s.append(o);
    }
    box.append(s);
    read = () => s.value;
  } else if (v.type === TYPE.bitEnumerated && bitList.length) {
    const bits = el("div", { class: "bits" });
    for (const b of bitList) {
      const cb = el("input", { type: "checkbox", "data-mask": String(b.mask) });
      cb.checked = b.set;
      bits.append(el("label", {}, cb, " " + (b.text || "0x" + b.mask.toString(16))));
    }
    box.append(bits);
    read = () => String([...bits.querySelectorAll("input")].reduce((a, cb) => a | (cb.checked ? +cb.dataset.mask : 0), 0));
  } else {
    const input = el("input", { type: "text", value: editValue(v), "data-name": v.name });
    box.append(input, el("span", {}, v.unit ? " " + v.unit : ""));
    read = () => input.value;
  }
  box.append(el("button", { class: "write", "data-name": v.name, onclick: () => writeValue(v.name, read()) }, t("write")));
  return box;
}

function row(v, readOnly) {
  const label = el("td", {}, el("div", {}, v.label || v.name), el("div", { class: "name" }, v.name));
  if (v.error) {
    label.append(el("div", { class: "error" }, v.error.message || String(v.error)));
    return el("tr", { "data-name": v.name }, label, el("td", { class: "value" }), el("td", {}), el("td", { class: "access locked" }));
  }
  const range = v.range ? (v.range.min ?? "") + " … " + (v.range.max ?? "") + (v.unit ? " " + v.unit : "") : "";
  const access = el("td", { class: "access" + (v.access === "read-write" ? "" : " locked") }, readOnly ? t("readOnly") : v.accessText);
  return el("tr", { "data-name": v.name }, label, el("td", { class: "value" }, editor(v, readOnly)), el("td", {}, range), access);
}

async function openGroup(name) {
  currentMenu = name;
  drawTree();
  selectTab("parameters");
  const node = findMenu(menuRoot, name);
  if (!node) return;
  $("group-title").textContent = node.label || node.name;
  $("group-hint").hidden = true;
  const subs = $("group-submenus");
  subs.replaceChildren();
  const methods = $("group-methods");
  methods.replaceChildren();
  const variables = node.items.filter((e) => e.kind === "variable");
  for (const e of node.items.filter((e) => e.kind === "menu"))
    subs.append(el("button", { class: "submenu", onclick: () => openGroup(e.name) }, "▸ " + (e.label || e.name)));
  for (const e of node.items.filter((e) => e.kind === "method"))
    methods.append(el("button", { class: "method", "data-method": e.name, onclick: () => startRun(e.name, e.label || e.name) },
                      "▶ " + (e.label || e.name)));
  const table = $("group-table");
  const body = table.querySelector("tbody");
  body.replaceChildren();
  table.hidden = variables.length === 0;
  if (!variables.length) return;
  try {
    const r = await api("/api/read", { method: "POST", json: { names: variables.map((e) => e.name) } });
    const readOnly = Object.fromEntries(variables.map((e) => [e.name, e.readOnly]));
    if (currentMenu !== name) return;
    body.replaceChildren(...r.values.map((v) => row(v, readOnly[v.name])));
    showAccess(r.access);
  } catch (e) {
    notice(e.message);
  }
}

async function writeValue(name, value) {
  notice("");
  document.body.dataset.busy = "write";
  try {
    const r = await api("/api/write", { method: "POST", json: { name, value } });
    const v = r.written[0];
    const notes = (r.notes || []).concat(v.warning ? [v.warning] : []);
    notice(t("wrote") + ": " + name + " = " + v.text + (notes.length ? " (" + notes.join("; ") + ")" : ""), true);
    showAccess(r.access);
    if (name === accessVariable) await loadMenu();
    if (currentMenu) await openGroup(currentMenu);
  } catch (e) {
    notice(t("refusedBy") + ": " + e.message);
  } finally {
    delete document.body.dataset.busy;
  }
}

$("access").addEventListener("submit", async (ev) => {
  ev.preventDefault();
  const code = $("access-code").value.trim();
  $("access-code").value = "";
  if (!accessVariable) { notice(t("refusedBy") + ": " + t("levelNone")); return; }
  await writeValue(accessVariable, code || "0");
});

// ---- tabs -------------------------------------------------------------------------------------
function selectTab(name) {
  for (const b of document.querySelectorAll("#tabs button")) b.setAttribute("aria-selected", String(b.dataset.tab === name));
  for (const s of document.querySelectorAll("section.tab")) s.hidden = s.id !== "tab-" + name;
  if (name === "trend") drawTrend();
}
for (const b of document.querySelectorAll("#tabs button")) b.addEventListener("click", () => selectTab(b.dataset.tab));

// ---- data set ---------------------------------------------------------------------------------
$("upload").addEventListener("click", async () => {
  $("upload-result").textContent = t("busy");
  try {
    const r = await fetch("/api/upload", { headers: { "X-Ddhost-Token": token } });
    if (!r.ok) throw new ApiFailure(r.status, (await r.json()).error);
    const blob = await r.blob();
    const name = (/filename="([^"]+)"/.exec(r.headers.get("Content-Disposition") || "") || [, "data-set.json"])[1];
    const a = el("a", { href: URL.createObjectURL(blob), download: name });
    document.body.append(a);
    a.click();
    a.remove();
    $("upload-result").textContent = name;
    $("upload-result").className = "ok-text";
  } catch (e) {
    $("upload-result").textContent = e.message;
    $("upload-result").className = "error-text";
  }
});

async function fileText(input) {
  const f = $(input).files[0];
  if (!f) throw new Error(t("pickFile"));
  return await f.text();
}

$("download").addEventListener("click", async () => {
  const out = $("download-result");
  out.textContent = t("busy");
  try {
    const r = await api("/api/download", { method: "POST", body: await fileText("download-file") });
    out.replaceChildren();
    if (r.note) out.append(el("p", {}, r.note));
    out.append(el("h4", {}, t("written") + " (" + r.written.length + ")"));
    out.append(r.written.length ? el("ul", { id: "written" }, ...r.written.map((w) => el("li", {}, w.name + " = " + w.value)))
                                : el("p", {}, t("nothingWritten")));
    out.append(el("h4", {}, t("notWritten") + " (" + r.notWritten.length + ")"));
    if (r.notWritten.length) out.append(el("ul", { id: "not-written" }, ...r.notWritten.map((w) => el("li", {}, w.name + ": " + w.why))));
    if (r.refusal) out.append(el("p", { class: "error-text" }, r.refusal));
  } catch (e) {
    out.replaceChildren(el("p", { class: "error-text" }, e.message));
  }
});

$("compare").addEventListener("click", async () => {
  const out = $("compare-result");
  out.textContent = t("busy");
  try {
    const r = await api("/api/diff", { method: "POST", body: await fileText("compare-file") });
    if (!r.rows.length) { out.replaceChildren(el("p", { id: "identical", class: "ok-text" }, t("identical"))); return; }
    const table = el("table", { id: "diff-table" },
      el("thead", {}, el("tr", {}, el("th", {}, t("parameter")), el("th", {}, t("file")), el("th", {}, t("device")))),
      el("tbody", {}, ...r.rows.map((d) => el("tr", {}, el("td", {}, el("div", {}, d.label || d.name), el("div", { class: "name" }, d.name)),
                                              el("td", {}, d.file), el("td", {}, d.device)))));
    out.replaceChildren(table);
  } catch (e) {
    out.replaceChildren(el("p", { class: "error-text" }, e.message));
  }
});

// ---- trend ------------------------------------------------------------------------------------
let trendPoints = [];
let trendUnits = {};
let trendSpan = 600000;
const chart = new TrendChart($("trend-chart"));

function drawTrend() {
  const series = [
    { key: "level", label: t("level"), unit: trendUnits.level, color: "#1f5fa8", axis: "left" },
    { key: "distance", label: t("distance"), unit: trendUnits.distance, color: "#2f9e6b", axis: "left" },
    { key: "current", label: t("current"), unit: trendUnits.current, color: "#c2410c", axis: "right" },
  ];
  chart.draw(trendPoints, series, trendSpan);
  const last = trendPoints[trendPoints.length - 1];
  const now = $("trend-now");
  now.replaceChildren();
  if (last)
    for (const s of series)
      now.append(el("span", {}, s.label + ": ", el("b", {}, typeof last[s.key] === "number" ? last[s.key].toFixed(3) : "—"), " " + (s.unit || "")));
  $("trend-count").textContent = trendPoints.length + " " + t("points");
  $("trend-count").dataset.count = String(trendPoints.length);
}

async function loadTrend() {
  const r = await api("/api/trend");
  trendPoints = r.points;
  trendUnits = r.units;
  trendSpan = r.spanSeconds * 1000;
  drawTrend();
}

// ---- procedures -------------------------------------------------------------------------------
const run = { method: null, exchanges: 0, question: null, statusTexts: {} };

function runLog(text, cls) { $("run-log").append(el("li", cls ? { class: cls } : {}, text)); $("run-log").scrollTop = 1e9; }

function openRunDialog(method, label) {
  run.method = method;
  run.exchanges = 0;
  $("run-title").textContent = label || method;
  $("run-status").textContent = t("running");
  delete $("run-status").dataset.state;
  $("run-progress").hidden = true;
  $("run-progress").value = 0;
  $("run-log").replaceChildren();
  $("run-question").hidden = true;
  $("run-abort").disabled = false;
  $("run-close").disabled = true;
  if (!$("run").open) $("run").showModal();
}

async function startRun(method, label) {
  notice("");
  try {
    const s = await api("/api/read", { method: "POST", json: { names: ["StatusCallback_StdLin"] } });
    run.statusTexts = Object.fromEntries((s.values[0].choices || []).map((c) => [c.value, c.text]));
  } catch { run.statusTexts = {}; }
  openRunDialog(method, label);
  try {
    await api("/api/run", { method: "POST", json: { method } });
  } catch (e) {
    runLog(e.message, "error-text");
    $("run-status").textContent = t("ended");
    $("run-close").disabled = false;
    $("run-abort").disabled = true;
  }
}

function onRunEvent(e) {
  if (!$("run").open) openRunDialog(run.method || "", run.method || "");
  if (e.event === "exchange") {
    run.exchanges++;
    $("run-status").textContent = t("running") + " · " + run.exchanges + " " + t("exchanges");
    if (e.responseCode) runLog("command " + e.command + ": response code " + e.responseCode);
  } else if (e.event === "save") {
    for (const [name, v] of Object.entries(e.values)) {
      if (name === "ProgressCallback_StdLin") { $("run-progress").hidden = false; $("run-progress").value = v.value; }
      else if (name === "StatusCallback_StdLin") runLog(t("status") + ": " + (run.statusTexts[v.value] || v.value));
    }
  } else if (e.event === "question") {
    runLog(t("question") + ": " + e.text + " → " + (e.answer === "ok" ? t("ok") : t("cancel")));
  } else if (e.event === "display") {
    runLog(e.text);
  } else if (e.event === "abort") {
    runLog(t("aborted") + (e.methods.length ? ": " + e.methods.join(", ") : ""), "error-text");
  }
}

function onQuestion(q) {
  if (!$("run").open) openRunDialog(q.method, q.method);
  run.question = q.id;
  $("run-question-text").textContent = q.text;
  $("run-question").hidden = false;
}

async function answer(a) {
  $("run-question").hidden = true;
  try { await api("/api/run/answer", { method: "POST", json: { id: run.question, answer: a } }); }
  catch (e) { runLog(e.message, "error-text"); }
}
$("run-ok").addEventListener("click", () => answer("ok"));
$("run-cancel").addEventListener("click", () => answer("cancel"));
$("run-abort").addEventListener("click", async () => {
  try { await api("/api/run/abort", { method: "POST", json: {} }); } catch (e) { runLog(e.message, "error-text"); }
});
$("run-close").addEventListener("click", () => $("run").close());

function onRunEnd(r) {
  if (!$("run").open) openRunDialog(r.method, r.method);
  $("run-question").hidden = true;
  $("run-status").textContent = (r.aborted ? t("aborted") : t("ended")) + " · " + run.exchanges + " " + t("exchanges");
  $("run-status").dataset.state = r.aborted ? "aborted" : r.error ? "failed" : "ended";
  for (const m of r.messages || []) runLog(m);
  if (r.error) runLog(r.error, "error-text");
  $("run-abort").disabled = true;
  $("run-close").disabled = false;
  run.method = null;
  loadMenu().catch(() => {});
}

// ---- live events ------------------------------------------------------------------------------
function listen() {
  const source = new EventSource("/api/events?token=" + encodeURIComponent(token));
  source.addEventListener("trend", (m) => {
    const p = JSON.parse(m.data);
    trendPoints.push(p);
    trendUnits = p.units;
    while (trendPoints.length && trendPoints[0].t < p.t - trendSpan) trendPoints.shift();
    if (!$("tab-trend").hidden) drawTrend();
    else $("trend-count").dataset.count = String(trendPoints.length);
  });
  source.addEventListener("status", (m) => showStatus(JSON.parse(m.data)));
  source.addEventListener("run", (m) => onRunEvent(JSON.parse(m.data)));
  source.addEventListener("question", (m) => onQuestion(JSON.parse(m.data)));
  source.addEventListener("run-end", (m) => onRunEnd(JSON.parse(m.data)));
}

// ---- language ---------------------------------------------------------------------------------
function translate() {
  document.documentElement.lang = lang;
  for (const e of document.querySelectorAll("[data-t]")) e.textContent = t(e.dataset.t);
  $("language").value = lang;
}

$("language").addEventListener("change", async () => {
  lang = $("language").value;
  localStorage.setItem("ddhost-lang", lang);
  translate();
  await refresh();
});

async function refresh() {
  document.body.dataset.busy = "refresh";
  try {
    await loadIdentity();
    await loadMenu();
    if (currentMenu) await openGroup(currentMenu);
    await loadTrend();
  } catch (e) {
    notice(e.message);
  } finally {
    delete document.body.dataset.busy;
  }
}

async function start() {
  translate();
  if (!token) { notice("This page needs the address ddhost serve printed (with its token)."); return; }
  await refresh();
  listen();
  try {
    const s = await api("/api/run");
    if (s.running) { openRunDialog(s.method, s.method); if (s.question) onQuestion({ ...s.question, method: s.method }); }
  } catch (e) { notice(e.message); }
  document.body.dataset.ready = "true";
}
start();
