// The Offline tab: a data-set file (as Upload saves it, or `ddhost upload` writes it) opened in
// the browser and edited without the device. Each edit goes to the server, which edits the file
// as `ddhost set` does (the component's checks and edit actions) and answers with the edited
// file; a refused value leaves the file as it was. The file is compared with the device, saved
// by the browser, or sent to the device after a confirmation. Loaded after app.js, whose api(),
// t(), el(), askFirst() and saveAs() it uses.
"use strict";
const offline = { text: null, name: null, dirty: false, document: null, changes: [] };

function offlineFacts(d) {
  const dev = d.device;
  return t("tag") + ": " + dev.tag + " · " + t("deviceId") + ": " + dev.deviceId + " · " + t("fileTaken") + ": " + d.takenAt +
    (offline.dirty ? " · " + t("fileUnsaved") : "");
}

function offlineEditor(v) {
  const id = "file-edit-" + v.name;
  const label = v.label || v.name;
  if (v.type === TYPE.enumerated && (v.choices || []).length) {
    const s = el("select", { id, "data-file-editor": v.name, "aria-label": label });
    for (const c of v.choices) s.append(el("option", { value: String(c.value) }, c.text));
    s.value = v.value ? String(v.value.value) : "";
    s.addEventListener("change", () => offlineEdit(v, s.value));
    return s;
  }
  const value = v.value === null ? "" : v.type === TYPE.text || v.type === TYPE.date ? String(v.value.value) : v.text || "";
  const input = el("input", { type: "text", id, value, "data-file-editor": v.name, "aria-label": label });
  input.addEventListener("change", () => offlineEdit(v, input.value.trim()));
  return el("span", { class: "editor" }, input, v.unit ? " " + v.unit : "");
}

function drawOffline() {
  const d = offline.document;
  $("file-view").hidden = !d;
  if (!d) return;
  $("file-facts").textContent = offlineFacts(d);
  $("file-facts").dataset.tag = d.device.tag;
  const editable = d.values.filter((v) => v.editable && v.value !== null);
  const others = d.values.filter((v) => !(v.editable && v.value !== null));
  $("file-table").tBodies[0].replaceChildren(...editable.map((v) => {
    const range = v.range ? (v.range.min ?? "") + " … " + (v.range.max ?? "") + (v.unit ? " " + v.unit : "") : "";
    const th = el("th", { scope: "row" }, el("span", { class: "label" }, v.label || v.name), el("div", { class: "name" }, v.name));
    if (v.notDownloaded) th.append(el("div", { class: "note" }, v.notDownloaded));
    return el("tr", { "data-file-name": v.name }, th,
              el("td", { class: "value" }, offlineEditor(v), el("div", { class: "reason error-text", hidden: "" })),
              el("td", { class: "range" }, range));
  }));
  $("file-others-table").tBodies[0].replaceChildren(...others.map((v) =>
    el("tr", { "data-file-name": v.name }, el("th", { scope: "row" }, v.label || v.name, el("div", { class: "name" }, v.name)),
       el("td", {}, shownValue(v)), el("td", { class: "note" }, v.notDownloaded || v.outsideBounds || t("readOnly")))));
  $("file-changes").replaceChildren(...(offline.changes.length ? [
    el("h3", {}, t("fileChanges")),
    el("ul", { id: "file-change-list" }, ...offline.changes.map((c) =>
      el("li", { "data-name": c.name }, el("b", {}, c.label || c.name), ": " + c.from + " → " + c.to,
         c.note ? el("div", { class: "note" }, c.note) : null)))] : []));
}

function offlineReason(name, text) {
  const tr = document.querySelector("#file-table tr[data-file-name='" + CSS.escape(name) + "']");
  if (!tr) { $("file-outcome").replaceChildren(el("p", { class: "error-text" }, text)); return; }
  const cell = tr.querySelector(".reason");
  cell.textContent = text ? t("refusedBy") + ": " + text : "";
  cell.hidden = !text;
}

async function offlineEdit(v, value) {
  document.body.dataset.busy = "file";
  try {
    const r = await api("/api/file/set", { method: "POST", json: { file: offline.text, changes: [{ name: v.name, value }] } });
    offline.text = r.file;
    offline.dirty = true;
    offline.document = r.dataSet;
    for (const c of r.changes) {
      const earlier = offline.changes.find((x) => x.name === c.name);
      if (earlier) Object.assign(earlier, { to: c.to, note: c.note });
      else offline.changes.push(c);
    }
    $("file-outcome").replaceChildren();
    drawOffline();
  } catch (e) {
    // The file stays as it was: its value goes back into the field, the reason beside it.
    drawOffline();
    offlineReason(v.name, e.message);
  } finally {
    delete document.body.dataset.busy;
  }
}

$("file-open").addEventListener("click", async () => {
  const out = $("file-result");
  const f = $("file-input").files[0];
  if (!f) { out.replaceChildren(el("p", { class: "error-text" }, t("pickFile"))); return; }
  if (offline.dirty && !(await askFirst(t("fileOpen"), [t("fileDropQuestion")]))) return;
  out.textContent = t("busy");
  try {
    const text = await f.text();
    const d = await api("/api/file/open", { method: "POST", json: { file: text } });
    Object.assign(offline, { text, name: f.name, dirty: false, document: d, changes: [] });
    out.replaceChildren(el("p", { class: "ok-text", id: "file-opened" }, t("fileOpened") + ": " + f.name));
    $("file-outcome").replaceChildren();
    drawOffline();
  } catch (e) {
    // A file that cannot be taken changes nothing: the file open before stays open.
    out.replaceChildren(el("p", { class: "error-text", id: "file-refused" }, f.name + ": " + e.message));
  }
});

$("file-save").addEventListener("click", () => {
  if (!offline.text) return;
  saveAs(new Blob([offline.text], { type: "application/json" }), offline.name || "data-set.json");
  offline.dirty = false;
  drawOffline();
  $("file-outcome").replaceChildren(el("p", { class: "ok-text", id: "file-saved" }, t("saved") + ": " + (offline.name || "data-set.json")));
});

$("file-compare").addEventListener("click", async () => {
  const out = $("file-outcome");
  out.textContent = t("busy");
  try {
    const r = await api("/api/diff", { method: "POST", body: offline.text });
    if (!r.rows.length) { out.replaceChildren(el("p", { id: "file-identical", class: "ok-text" }, t("identical"))); return; }
    out.replaceChildren(el("table", { id: "file-diff" }, el("caption", {}, t("compareTitle")),
      el("thead", {}, el("tr", {}, el("th", { scope: "col" }, t("parameter")), el("th", { scope: "col" }, t("file")), el("th", { scope: "col" }, t("device")))),
      el("tbody", {}, ...r.rows.map((d) => el("tr", { "data-name": d.name }, el("td", {}, el("div", {}, d.label || d.name), el("div", { class: "name" }, d.name)),
                                              el("td", {}, d.file), el("td", {}, d.device))))));
  } catch (e) {
    out.replaceChildren(el("p", { class: "error-text" }, e.message));
  }
});

$("file-send").addEventListener("click", async () => {
  const out = $("file-outcome");
  if (!(await askFirst(t("fileSend"), [t("downloadQuestion"), offline.name || ""]))) return;
  out.textContent = t("busy");
  try {
    const r = await api("/api/download", { method: "POST", body: offline.text });
    out.replaceChildren(el("h3", {}, t("written") + " (" + r.written.length + ")"),
      r.written.length ? el("ul", { id: "file-written" }, ...r.written.map((w) => el("li", {}, w.name + " = " + w.value))) : el("p", {}, t("nothingWritten")));
    if (r.notWritten.length) out.append(el("h3", {}, t("notWritten") + " (" + r.notWritten.length + ")"),
                                        el("ul", {}, ...r.notWritten.map((w) => el("li", {}, w.name + ": " + w.why))));
    if (r.refusal) out.append(el("p", { class: "error-text" }, r.refusal));
    if (r.note) out.append(el("p", {}, r.note));
    await reloadGroups();
  } catch (e) {
    out.replaceChildren(el("p", { class: "error-text" }, e.message));
  }
});

// An edited file not yet saved is not lost by closing the tab unasked.
window.addEventListener("beforeunload", (ev) => { if (offline.dirty) ev.preventDefault(); });

// The file's labels and texts in the language chosen: the server describes it again.
$("language").addEventListener("change", async () => {
  if (!offline.text) return;
  try {
    offline.document = await api("/api/file/open", { method: "POST", json: { file: offline.text } });
    drawOffline();
  } catch (e) {
    $("file-outcome").replaceChildren(el("p", { class: "error-text" }, e.message));
  }
});
