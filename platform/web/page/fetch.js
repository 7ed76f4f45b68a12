// The game's HTTP requests (platform/web/Fetch.cpp) over the browser's fetch: an answer's status
// and text, or status 0 and why none came. Requests to another site are answered only when that
// site allows this page's origin (CORS); no cookies go with them.
'use strict';

(function () {
  window.busgameFetch = async function (method, url, authorization, body) {
    const headers = {};
    if (authorization) headers.Authorization = authorization;
    const init = { method, headers, mode: 'cors', credentials: 'omit', cache: 'no-store' };
    if (method === 'POST') {
      headers['Content-Type'] = 'application/octet-stream';
      init.body = body;
    }
    try {
      const response = await fetch(url, init);
      return { status: response.status, text: await response.text() };
    } catch (error) {
      return { status: 0, text: String((error && error.message) || error) };
    }
  };
})();
