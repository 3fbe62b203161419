// The few ways the page's modules touch the document.
export const $ = (id) => document.getElementById(id);

// Sets an element's text (and its class, when one is given).
export function show(id, text, className) {
  const element = $(id);
  element.textContent = text || '';
  if (className !== undefined) element.className = className;
}

// Points an element's address (src or href) at a new Blob of `content`.
export function pointAt(element, attribute, content, type) {
  if (element[attribute].startsWith('blob:')) URL.revokeObjectURL(element[attribute]);
  element[attribute] = URL.createObjectURL(new Blob([content], { type }));
}
