// Orvipay H5 cashier bridge: lets the cashier page talk to the native SDK.
// Commands travel as navigations to orvipayjsbridge://<command>?<query>, which the
// native side intercepts and never loads.
(function () {
  if (window.OrvipayJSBridge) { return; }
  var listeners = {};
  function send(command, query) {
    var frame = document.createElement('iframe');
    frame.style.display = 'none';
    frame.src = 'orvipayjsbridge://' + command + (query ? '?' + query : '');
    document.documentElement.appendChild(frame);
    setTimeout(function () { frame.parentNode.removeChild(frame); }, 0);
  }
  var nextId = 1;
  window.OrvipayJSBridge = {
    addListener: function (name, fn) { listeners[name] = fn; },
    removeListener: function (name) { delete listeners[name]; },
    hasListener: function (name) { return listeners[name] ? 'true' : 'false'; },
    callListener: function (name) { if (listeners[name]) { listeners[name](); } },
    call: function (func, data) {
      send('callNativeFunc', 'func=' + func + '&cbId=' + (nextId++) +
           '&data=' + encodeURIComponent(JSON.stringify(data || {})));
    },
    exit: function (resultBase64) { send('onExit', 'result=' + encodeURIComponent(resultBase64)); },
    back: function () { send('onBack'); },
    refresh: function () { send('onRefresh'); },
    setTitle: function (title) { send('setTitle', 'title=' + encodeURIComponent(title)); }
  };
  window.orvipayjsbridgeH5BackAction = function () {
    return window.OrvipayJSBridge.hasListener('h5BackAction') === 'true' ? 'true' : 'false';
  };
  var ready = document.createEvent('Events');
  ready.initEvent('OrvipayJSBridgeReady', false, false);
  document.dispatchEvent(ready);
})();
