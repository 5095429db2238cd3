#include "api_wire.hpp"

using json = nlohmann::json;

namespace {

// Picks the four request keys out of the top-level object without building a document, so a
// large payload is moved rather than copied.
class RequestReader : public nlohmann::json_sax<json> {
 public:
  ApiRequest request;

  bool null() override { return value(Kind::Null); }
  bool boolean(bool) override { return value(Kind::Other); }
  bool number_integer(number_integer_t) override { return value(Kind::Other); }
  bool number_unsigned(number_unsigned_t) override { return value(Kind::Other); }
  bool number_float(number_float_t, const string_t&) override { return value(Kind::Other); }
  bool binary(binary_t&) override { return value(Kind::Other); }

  bool string(string_t& text) override {
    if (depth_ == 1 && target_ != nullptr) *target_ = std::move(text);
    return value(Kind::Text);
  }

  bool start_object(std::size_t) override { return value(Kind::Object) && ++depth_ > 0; }
  bool start_array(std::size_t) override { return value(Kind::Other) && ++depth_ > 0; }
  bool end_object() override { return --depth_ >= 0; }
  bool end_array() override { return --depth_ >= 0; }

  bool key(string_t& name) override {
    if (depth_ == 1) target_ = pick(name);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  enum class Kind { Null, Text, Object, Other };

  int depth_ = 0;
  std::string* target_ = nullptr;  // where the value of the current top-level key goes

  std::string* pick(const std::string& name) {
    if (name == "action") return &request.action;
    if (name == "id") return &request.id;
    if (name == "payload") return &request.payload;
    if (name == "url") return &request.url;
    return nullptr;
  }

  // Checks a value where it stands: the request itself must be an object (a bare null decodes
  // as a request with every key absent), and the four keys hold text, or null for absent.
  bool value(Kind kind) {
    if (depth_ == 0) return kind == Kind::Object || kind == Kind::Null;
    if (depth_ == 1) {
      const bool watched = target_ != nullptr;
      target_ = nullptr;
      if (watched && kind != Kind::Text && kind != Kind::Null) return false;
    }
    return true;
  }
};

}  // namespace

std::optional<ApiRequest> decodeRequest(std::string_view body) {
  RequestReader reader;
  if (!json::sax_parse(body.begin(), body.end(), &reader, json::input_format_t::json, false)) {
    return std::nullopt;
  }
  return std::move(reader.request);
}

std::string encodeReply(ApiReply reply) {
  nlohmann::ordered_json object;
  object["ok"] = reply.ok;
  if (reply.value) object["value"] = std::move(*reply.value);
  if (!reply.ok) object["error"] = std::move(reply.error);
  std::string text = object.dump(-1, ' ', false, json::error_handler_t::replace);
  text += '\n';
  return text;
}
